// The web home's events and waits in the page: the page's keys, size and visibility as an
// event queue the message loop reads, and the waits that suspend the program (with
// -sASYNCIFY) until an event, a timeout or the next animation frame. The program is never
// called from an event handler: handlers only queue, and a suspended wait is woken. The keys
// go to the program as KeyboardEvent gives them (key, code, modifiers); the rules that make
// Win32's messages of them are the C++ side's.

mergeInto(LibraryManager.library, {
  $EMB__deps: ['$PAGE'],
  $EMB: {
    events: [], // {kind, flags, character, key, code}, oldest first
    limit: 256, // the events kept while the program does not take them
    overflowSaid: false,
    wake: null, // the pending wait's wake-up, if the program waits
    timer: 0,
    canvas: null,
    boxOpen: false,
    swaps: 0, // frames shown (window.emberletFrames), for tests and the test clock
    clockReads: 0,
    push: (event) => {
      if (EMB.events.length < EMB.limit) {
        EMB.events.push(event);
      } else if (!EMB.overflowSaid) {
        EMB.overflowSaid = true;
        console.warn(`emberlet: ${EMB.limit} page events wait untaken; later ones are dropped`);
      }
      EMB.wakeUp(1);
    },
    pushKind: (kind) => EMB.push({kind, flags: 0, character: -1, key: '', code: ''}),
    wakeUp: (value) => {
      const wake = EMB.wake;
      if (!wake) return;
      EMB.wake = null;
      if (EMB.timer) clearTimeout(EMB.timer);
      EMB.timer = 0;
      wake(value);
    },
    // KeyboardEvent's repeat and modifier state as PAGE.keyFlag bits. AltGraph, which some
    // systems report as Ctrl and Alt together, is a key of its own.
    keyFlags: (e) => {
      const flag = PAGE.keyFlag;
      const state = (name) => typeof e.getModifierState === 'function' && e.getModifierState(name);
      const altGraph = state('AltGraph');
      let flags = 0;
      if (e.repeat) flags |= flag.repeat;
      if (e.shiftKey) flags |= flag.shift;
      if (e.ctrlKey && !altGraph) flags |= flag.control;
      if (e.altKey && !altGraph) flags |= flag.alt;
      if (altGraph) flags |= flag.altGraph;
      if (e.metaKey) flags |= flag.meta;
      if (state('CapsLock')) flags |= flag.capsLock;
      if (state('NumLock')) flags |= flag.numLock;
      return flags;
    },
  },

  emberletStart__deps: ['$EMB', '$PAGE'],
  emberletStart: function() {
    EMB.canvas = document.getElementById('canvas');
    window.addEventListener('keydown', (e) => {
      if (EMB.boxOpen) return; // the dialog answers its own keys
      if (e.key === ' ' || e.key === 'Enter' || e.key === 'F11') e.preventDefault();
      EMB.push({
        kind: PAGE.event.key,
        flags: EMB.keyFlags(e),
        character: -1,
        key: e.key || '',
        code: e.code || ''
      });
    });
    const resized = () => EMB.pushKind(PAGE.event.resize);
    window.addEventListener('resize', resized);
    document.addEventListener('fullscreenchange', resized);
    // A new pixel ratio (another screen, the zoom) may leave the page's size as it was.
    const watchRatio = () => {
      if (!window.matchMedia) return;
      matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`)
          .addEventListener('change', () => {
            resized();
            watchRatio();
          }, {once: true});
    };
    watchRatio();
    document.addEventListener('visibilitychange', () => EMB.pushKind(PAGE.event.visibility));
    // The page's own controls (the touch bar) type the command characters.
    window.emberletType = (code) => {
      if (!EMB.boxOpen)
        EMB.push({kind: PAGE.event.typed, flags: 0, character: code, key: '', code: ''});
    };
  },

  // Takes the oldest event: kind, flags and character into fields[0..2], a key event's key and
  // code into the two buffers; 0 when none waits.
  emberletNextEvent__deps: ['$EMB'].concat(emberletRuntimeDeps(['$stringToUTF8'])),
  emberletNextEvent: function(fields, key, keySize, code, codeSize) {
    const e = EMB.events.shift();
    if (!e) return 0;
    HEAP32[fields >> 2] = e.kind;
    HEAP32[(fields >> 2) + 1] = e.flags;
    HEAP32[(fields >> 2) + 2] = e.character;
    stringToUTF8(e.key, key, keySize);
    stringToUTF8(e.code, code, codeSize);
    return 1;
  },

  // Sleeps until an event waits (1, at once if one does) or `ms` have passed (0); ms < 0
  // waits without a timer.
  emberletWait__deps: ['$EMB'],
  emberletWait: function(ms) {
    return Asyncify.handleSleep((wakeUp) => {
      if (EMB.events.length) {
        wakeUp(1);
        return;
      }
      EMB.wake = wakeUp;
      if (ms >= 0) {
        EMB.timer = setTimeout(() => {
          EMB.timer = 0;
          EMB.wakeUp(0);
        }, ms);
      }
    });
  },

  // Sleeps until the browser's next animation frame. A hidden page has none, so it sleeps.
  // A test may hand a `grab` callback (the frame as a PNG address, taken before the browser
  // shows it), at frame `grabAt` or the next one, and hold the run on frame `stopAt`.
  emberletWaitFrame__deps: ['$EMB'],
  emberletWaitFrame: function() {
    // Asyncify calls this again as the program resumes: only the first call's callback runs.
    return Asyncify.handleSleep((wakeUp) => {
      window.emberletFrames = ++EMB.swaps;
      if (EMB.swaps === 1) {
        window.emberletFirstFrameAt = performance.now();
        if (window.emberletLit) window.emberletLit();
      }
      const test = window.emberletTest;
      if (test) {
        if (test.grab && (!test.grabAt || test.grabAt === EMB.swaps)) {
          const grab = test.grab;
          test.grab = null;
          grab(EMB.canvas.toDataURL('image/png'));
        }
        if (test.stopAt === EMB.swaps) return;
      }
      requestAnimationFrame(() => wakeUp(0));
    });
  },
});
