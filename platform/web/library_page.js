// The web home's page around the canvas: the address's options, the help box as an HTML
// <dialog>, the page's title, the screen's size, the clock, fullscreen, the end state and the
// console.

mergeInto(LibraryManager.library, {
  emberletAddressOptions__deps: emberletRuntimeDeps(['$stringToUTF8', '$lengthBytesUTF8']),
  emberletAddressOptions: function(out, size) {
    const words = [];
    new URLSearchParams(location.search).forEach((value, key) => {
      words.push(value === '' ? `--${key}` : `--${key}=${value}`);
    });
    const text = words.join('\n');
    const needed = lengthBytesUTF8(text) + 1;
    if (out && size >= needed) stringToUTF8(text, out, size);
    return needed;
  },

  // The modal box: OK (and Cancel) as buttons, OK focused; ENTER and SPACE press the focused
  // button (ENTER is OK when no button has the focus), ESC is Cancel. IDOK 1, IDCANCEL 2.
  // The times it was shown and answered, and of the first frame, are kept for the benchmark.
  emberletMessageBox__deps: ['$EMB'].concat(emberletRuntimeDeps(['$UTF8ToString'])),
  emberletMessageBox: function(textAddress, captionAddress, flags) {
    const text = UTF8ToString(textAddress);
    const caption = UTF8ToString(captionAddress);
    return Asyncify.handleSleep((wakeUp) => {
      const box = document.getElementById('box');
      if (!box || typeof box.showModal !== 'function') {
        wakeUp(0);
        return;
      }
      box.querySelector('.caption').textContent = caption;
      box.querySelector('.text').textContent = text;
      box.className = (flags & 0xF0) === 0x10 ? 'error' : 'warning';
      const ok = box.querySelector('.ok');
      const cancel = box.querySelector('.cancel');
      cancel.hidden = (flags & 0x0F) !== 1;
      let answered = false;
      const answer = (value) => {
        if (answered) return;
        answered = true;
        ok.onclick = cancel.onclick = box.onkeydown = box.oncancel = null;
        if (box.open) box.close();
        EMB.boxOpen = false;
        window.emberletAnsweredAt = performance.now();
        document.documentElement.removeAttribute('data-box');
        // The answer goes to the program after this event, so its keys end here.
        setTimeout(() => wakeUp(value), 0);
      };
      const escape = cancel.hidden ? 1 : 2;
      ok.onclick = () => answer(1);
      cancel.onclick = () => answer(2);
      box.oncancel = (e) => {
        e.preventDefault();
        answer(escape);
      };
      box.onkeydown = (e) => {
        e.stopPropagation();
        // On a button the browser's own click answers (ENTER at once, SPACE as it is released).
        if (e.key === 'Enter' && !(e.target instanceof HTMLButtonElement)) {
          e.preventDefault();
          answer(1);
        } else if (e.key === 'Escape') {
          e.preventDefault();
          answer(escape);
        }
      };
      EMB.boxOpen = true;
      box.showModal();
      ok.focus();
      window.emberletBoxShownAt = performance.now();
      document.documentElement.setAttribute('data-box', caption);
    });
  },

  // While the context is lost the title says so, and no rate.
  emberletSetTitle__deps: ['$EMBGL'].concat(emberletRuntimeDeps(['$UTF8ToString'])),
  emberletSetTitle: function(text) {
    if (!EMBGL.lost) document.title = UTF8ToString(text);
  },

  emberletScreenSize: function(out) {
    const ratio = window.devicePixelRatio || 1;
    HEAP32[out >> 2] = Math.round(screen.width * ratio);
    HEAP32[(out >> 2) + 1] = Math.round(screen.height * ratio);
  },

  // Milliseconds of performance.now(), or under a test clock of `step` seconds: 0 at the first
  // reading, then the time of the frame being drawn, (frames shown + 1) steps.
  emberletNow__deps: ['$EMB'],
  emberletNow: function() {
    const test = window.emberletTest;
    if (test && test.step) return EMB.clockReads++ === 0 ? 0 : (EMB.swaps + 1) * test.step * 1000;
    return performance.now();
  },

  emberletSwitchFullscreen__deps: ['$EMB'],
  emberletSwitchFullscreen: function() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (EMB.canvas.requestFullscreen) {
      EMB.canvas.requestFullscreen().catch((e) => {
        console.warn(`emberlet: fullscreen refused: ${e.message}`);
      });
    }
  },

  // The end of the run: the status on the page for tests, and the page's one line.
  emberletEnd: function(status) {
    document.documentElement.setAttribute('data-exit-status', String(status));
    console.log(`emberlet: exit status ${status}`);
    if (window.emberletEnded) window.emberletEnded(status);
  },

  emberletDebug__deps: emberletRuntimeDeps(['$UTF8ToString']),
  emberletDebug: function(text) {
    console.debug(UTF8ToString(text));
  },
});
