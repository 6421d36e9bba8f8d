// The web home's side in the page, beside Emscripten's html5.h (the canvas's size, the pixel
// ratio, the page's visibility): the event queue the message loop reads, the waits that
// suspend the program (with -sASYNCIFY) until an event, a timeout or the next animation frame,
// the help box as an HTML <dialog>, the page's title and end state, and WebGL 1 for the GL
// subset. The program is never called from an event handler: handlers only queue, and a
// suspended wait is woken.
// The runtime's string functions: newer Emscriptens keep them in the library, where a function
// that calls them must name them among its dependencies; older ones (3.1.6) have them in the
// runtime itself and know no such names.
function emberletRuntimeDeps(names) {
  return names.filter(function (name) { return name in LibraryManager.library; });
}

mergeInto(LibraryManager.library, {
  $EMB: {
    events: [],       // [type, a, b, c], oldest first
    lost: false,      // the WebGL context is lost
    watchingContext: false,
    glKept: null,     // the state set on the context: {enabled: {cap: bool}, calls: {name: args}}
    wake: null,       // the pending wait's wake-up, if the program waits
    timer: 0,
    canvas: null,
    boxOpen: false,
    gl: null,
    glState: null,
    swaps: 0,         // frames shown (window.emberletFrames), for tests and the test clock
    clockReads: 0,
    push: function (type, a, b, c) {
      if (EMB.events.length < 256) EMB.events.push([type, a, b, c]);
      EMB.wakeUp(1);
    },
    wakeUp: function (value) {
      var wake = EMB.wake;
      if (!wake) return;
      EMB.wake = null;
      if (EMB.timer) clearTimeout(EMB.timer);
      EMB.timer = 0;
      wake(value);
    },
    // The GL subset's program and vertex buffer in `gl`; a failure's log, or '' when built.
    glBuild: function (gl) {
      function shader(type, source) {
        var s = gl.createShader(type);
        gl.shaderSource(s, source);
        gl.compileShader(s);
        return s;
      }
      var program = gl.createProgram();
      gl.attachShader(program, shader(gl.VERTEX_SHADER,
          'attribute vec3 position; attribute vec4 color; uniform mat4 transform;' +
          'varying vec4 shade; void main() { shade = color;' +
          ' gl_Position = transform * vec4(position, 1.0); }'));
      gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
          'precision mediump float; varying vec4 shade; void main() { gl_FragColor = shade; }'));
      gl.bindAttribLocation(program, 0, 'position');
      gl.bindAttribLocation(program, 1, 'color');
      gl.linkProgram(program);
      if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return gl.getProgramInfoLog(program) || 'no log';
      gl.useProgram(program);
      var buffer = gl.createBuffer();
      gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
      gl.enableVertexAttribArray(0);
      gl.enableVertexAttribArray(1);
      gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 28, 0);
      gl.vertexAttribPointer(1, 4, gl.FLOAT, false, 28, 12);
      EMB.glState = {transform: gl.getUniformLocation(program, 'transform'), size: 0, matrixAt: 0, matrix: null,
                     verticesAt: 0, views: null};
      return '';
    },
    // The character a key types, or -1: the program's commands are characters.
    charFor: function (e) {
      if (e.altKey) return -1;
      switch (e.key) {
        case 'Enter': return e.ctrlKey ? 10 : 13;
        case 'Escape': return 27;
        case 'Backspace': return 8;
        case 'Tab': return 9;
      }
      if (e.key.length === 1) {
        var code = e.key.charCodeAt(0);
        if (e.ctrlKey && /[a-z]/i.test(e.key)) return (code | 0x20) - 96;
        return code < 128 ? code : -1;
      }
      return -1;
    },
    // Win32's virtual-key code: letters and digits as their upper-case characters, F1 to F24.
    virtualKeyFor: function (e) {
      var m = /^F([0-9]+)$/.exec(e.key);
      if (m && +m[1] >= 1 && +m[1] <= 24) return 0x70 + (+m[1] - 1);
      return e.keyCode | 0;
    },
  },

  emberletStart__deps: ['$EMB'],
  emberletStart: function () {
    EMB.canvas = document.getElementById('canvas');
    window.addEventListener('keydown', function (e) {
      if (EMB.boxOpen) return; // the dialog answers its own keys
      var flags = (e.repeat ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0);
      if (e.key === ' ' || e.key === 'Enter' || e.key === 'F11') e.preventDefault();
      EMB.push(1, EMB.virtualKeyFor(e), EMB.charFor(e), flags);
    });
    window.addEventListener('resize', function () { EMB.push(2, 0, 0, 0); });
    document.addEventListener('fullscreenchange', function () { EMB.push(2, 0, 0, 0); });
    // A new pixel ratio (another screen, the zoom) may leave the page's size as it was.
    (function watchRatio() {
      if (!window.matchMedia) return;
      matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)')
          .addEventListener('change', function () { EMB.push(2, 0, 0, 0); watchRatio(); }, {once: true});
    })();
    document.addEventListener('visibilitychange', function () { EMB.push(3, 0, 0, 0); });
    // The page's own controls (the touch bar) type the command characters.
    window.emberletType = function (code) { if (!EMB.boxOpen) EMB.push(1, 0, code, 0); };
  },

  emberletAddressOptions__deps: emberletRuntimeDeps(['$stringToUTF8', '$lengthBytesUTF8']),
  emberletAddressOptions: function (out, size) {
    var words = [];
    new URLSearchParams(location.search).forEach(function (value, key) {
      words.push('--' + key + (value === '' ? '' : '=' + value));
    });
    var text = words.join('\n'), needed = lengthBytesUTF8(text) + 1;
    if (out && size >= needed) stringToUTF8(text, out, size);
    return needed;
  },

  // Takes the oldest event into out[0..3]; 0 when none waits.
  emberletNextEvent__deps: ['$EMB'],
  emberletNextEvent: function (out) {
    var e = EMB.events.shift();
    if (!e) return 0;
    for (var i = 0; i < 4; ++i) HEAP32[(out >> 2) + i] = e[i];
    return 1;
  },

  // Sleeps until an event waits (1, at once if one does) or `ms` have passed (0); ms < 0
  // waits without a timer.
  emberletWait__deps: ['$EMB'],
  emberletWait: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      if (EMB.events.length) { wakeUp(1); return; }
      EMB.wake = wakeUp;
      if (ms >= 0) EMB.timer = setTimeout(function () { EMB.timer = 0; EMB.wakeUp(0); }, ms);
    });
  },

  // Sleeps until the browser's next animation frame. A hidden page has none, so it sleeps.
  // A test may hand a `grab` callback (the frame as a PNG address, taken before the browser
  // shows it), at frame `grabAt` or the next one, and hold the run on frame `stopAt`.
  emberletWaitFrame__deps: ['$EMB'],
  emberletWaitFrame: function () {
    // Asyncify calls this again as the program resumes: only the first call's callback runs.
    return Asyncify.handleSleep(function (wakeUp) {
      window.emberletFrames = ++EMB.swaps;
      if (EMB.swaps === 1) {
        window.emberletFirstFrameAt = performance.now();
        if (window.emberletLit) window.emberletLit();
      }
      var test = window.emberletTest;
      if (test) {
        if (test.grab && (!test.grabAt || test.grabAt === EMB.swaps)) {
          var grab = test.grab;
          test.grab = null;
          grab(EMB.canvas.toDataURL('image/png'));
        }
        if (test.stopAt === EMB.swaps) return;
      }
      requestAnimationFrame(function () { wakeUp(0); });
    });
  },

  // The modal box: OK (and Cancel) as buttons, OK focused; ENTER and SPACE press the focused
  // button (ENTER is OK when no button has the focus), ESC is Cancel. IDOK 1, IDCANCEL 2.
  // The times it was shown and answered, and of the first frame, are kept for the benchmark.
  emberletMessageBox__deps: ['$EMB'].concat(emberletRuntimeDeps(['$UTF8ToString'])),
  emberletMessageBox: function (text, caption, flags) {
    text = UTF8ToString(text);
    caption = UTF8ToString(caption);
    return Asyncify.handleSleep(function (wakeUp) {
      var box = document.getElementById('box');
      if (!box || typeof box.showModal !== 'function') { wakeUp(0); return; }
      box.querySelector('.caption').textContent = caption;
      box.querySelector('.text').textContent = text;
      box.className = (flags & 0xF0) === 0x10 ? 'error' : 'warning';
      var ok = box.querySelector('.ok'), cancel = box.querySelector('.cancel');
      cancel.hidden = (flags & 0x0F) !== 1;
      var answered = false;
      function answer(value) {
        if (answered) return;
        answered = true;
        ok.onclick = cancel.onclick = box.onkeydown = box.oncancel = null;
        if (box.open) box.close();
        EMB.boxOpen = false;
        window.emberletAnsweredAt = performance.now();
        document.documentElement.removeAttribute('data-box');
        // The answer goes to the program after this event, so its keys end here.
        setTimeout(function () { wakeUp(value); }, 0);
      }
      var escape = cancel.hidden ? 1 : 2;
      ok.onclick = function () { answer(1); };
      cancel.onclick = function () { answer(2); };
      box.oncancel = function (e) { e.preventDefault(); answer(escape); };
      box.onkeydown = function (e) {
        e.stopPropagation();
        // On a button the browser's own click answers (ENTER at once, SPACE as it is released).
        if (e.key === 'Enter' && !(e.target instanceof HTMLButtonElement)) { e.preventDefault(); answer(1); }
        else if (e.key === 'Escape') { e.preventDefault(); answer(escape); }
      };
      EMB.boxOpen = true;
      box.showModal();
      ok.focus();
      window.emberletBoxShownAt = performance.now();
      document.documentElement.setAttribute('data-box', caption);
    });
  },

  // While the context is lost the title says so, and no rate.
  emberletSetTitle__deps: ['$EMB'].concat(emberletRuntimeDeps(['$UTF8ToString'])),
  emberletSetTitle: function (text) { if (!EMB.lost) document.title = UTF8ToString(text); },

  emberletScreenSize: function (out) {
    var ratio = window.devicePixelRatio || 1;
    HEAP32[out >> 2] = Math.round(screen.width * ratio);
    HEAP32[(out >> 2) + 1] = Math.round(screen.height * ratio);
  },

  // Milliseconds of performance.now(), or under a test clock of `step` seconds: 0 at the first
  // reading, then the time of the frame being drawn, (frames shown + 1) steps.
  emberletNow__deps: ['$EMB'],
  emberletNow: function () {
    var test = window.emberletTest;
    if (test && test.step) return EMB.clockReads++ === 0 ? 0 : (EMB.swaps + 1) * test.step * 1000;
    return performance.now();
  },

  emberletSwitchFullscreen__deps: ['$EMB'],
  emberletSwitchFullscreen: function () {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    } else if (EMB.canvas.requestFullscreen) {
      EMB.canvas.requestFullscreen().catch(function (e) {
        console.warn('emberlet: fullscreen refused: ' + e.message);
      });
    }
  },

  // The end of the run: the status on the page for tests, and the page's one line.
  emberletEnd: function (status) {
    document.documentElement.setAttribute('data-exit-status', String(status));
    console.log('emberlet: exit status ' + status);
    if (window.emberletEnded) window.emberletEnded(status);
  },

  emberletDebug__deps: emberletRuntimeDeps(['$UTF8ToString']),
  emberletDebug: function (text) { console.debug(UTF8ToString(text)); },

  // ---- WebGL 1 under the GL subset ----
  // A context with a depth buffer and one program: position and colour per vertex, one matrix.
  // A lost context (a GPU reset, a driver update, too many contexts) is kept for restoring:
  // while it is lost the page counts as unseen (no frames, no rate in the title); restored,
  // the program and buffer are built again and the state the program set is set again.
  emberletGlCreate__deps: ['$EMB'],
  emberletGlCreate: function (depth) {
    // The browser says why it made no context in this event, during getContext.
    var detail = '';
    function creationError(e) { detail = e.statusMessage || ''; }
    var canvas = EMB.canvas;
    canvas.addEventListener('webglcontextcreationerror', creationError);
    var gl = canvas.getContext('webgl', {alpha: false, depth: depth > 0, stencil: false,
        antialias: false, premultipliedAlpha: false, preserveDrawingBuffer: false});
    canvas.removeEventListener('webglcontextcreationerror', creationError);
    if (!gl) {
      if (window.emberletCause) window.emberletCause('This browser offers no WebGL', detail);
      return 0;
    }
    var failure = EMB.glBuild(gl);
    if (failure) {
      if (window.emberletCause) window.emberletCause('WebGL could not build the shaders', failure);
      return 0;
    }
    EMB.gl = gl;
    EMB.glKept = {enabled: {}, calls: {}};
    if (!EMB.watchingContext) {
      EMB.watchingContext = true;
      canvas.addEventListener('webglcontextlost', function (e) {
        e.preventDefault(); // without it the browser never restores the context
        EMB.lost = true;
        console.warn('emberlet: the WebGL context is lost; the fire waits for it');
        document.title = 'Emberlet - no picture: the WebGL context is lost';
        EMB.push(3, 0, 0, 0);
      });
      canvas.addEventListener('webglcontextrestored', function () {
        if (!EMB.gl) return;
        var failure = EMB.glBuild(EMB.gl);
        if (failure) {
          console.error('emberlet: the restored WebGL context could not build the shaders: ' + failure);
          return;
        }
        var kept = EMB.glKept;
        for (var cap in kept.enabled) if (kept.enabled[cap]) EMB.gl.enable(+cap);
        for (var call in kept.calls) EMB.gl[call].apply(EMB.gl, kept.calls[call]);
        EMB.lost = false;
        console.warn('emberlet: the WebGL context is restored');
        EMB.push(3, 0, 0, 0);
      });
    }
    return 1;
  },

  // True while the WebGL context is lost.
  emberletGlLost__deps: ['$EMB'],
  emberletGlLost: function () { return EMB.lost ? 1 : 0; },

  emberletGlDelete__deps: ['$EMB'],
  emberletGlDelete: function () { EMB.gl = null; },

  // Draws `count` vertices of 7 floats (x y z r g b a) as triangles under the 4x4 matrix.
  emberletGlDraw__deps: ['$EMB'],
  emberletGlDraw: function (vertices, count, matrix) {
    var gl = EMB.gl, s = EMB.glState;
    if (!gl) return;
    // The matrix and the batch each live at one address, so their views are made once: one
    // for the matrix, one per vertex count the batch has had (a few hundred at most), so
    // that a steady fire allocates nothing.
    if (s.matrixAt !== matrix) {
      s.matrixAt = matrix;
      s.matrix = HEAPF32.subarray(matrix >> 2, (matrix >> 2) + 16);
    }
    if (s.verticesAt !== vertices) {
      s.verticesAt = vertices;
      s.views = new Map();
    }
    gl.uniformMatrix4fv(s.transform, false, s.matrix);
    var data = s.views.get(count);
    if (!data) {
      data = HEAPF32.subarray(vertices >> 2, (vertices >> 2) + count * 7);
      s.views.set(count, data);
    }
    if (count > s.size) {
      s.size = count;
      gl.bufferData(gl.ARRAY_BUFFER, data, gl.STREAM_DRAW);
    } else {
      gl.bufferSubData(gl.ARRAY_BUFFER, 0, data);
    }
    gl.drawArrays(gl.TRIANGLES, 0, count);
  },

  // The fixed-function state that WebGL keeps as OpenGL does (the same enum values).
  emberletGlSet__deps: ['$EMB'],
  // What is set is kept, to be set again on a restored context.
  emberletGlSet: function (what, a, b) {
    var gl = EMB.gl, kept = EMB.glKept;
    if (!gl) return;
    switch (what) {
      case 0: gl.enable(a); kept.enabled[a] = true; break;
      case 1: gl.disable(a); kept.enabled[a] = false; break;
      case 2: gl.blendFunc(a, b); kept.calls.blendFunc = [a, b]; break;
      case 3: gl.cullFace(a); kept.calls.cullFace = [a]; break;
      case 4: gl.depthFunc(a); kept.calls.depthFunc = [a]; break;
      case 5: gl.clear(a); break;
    }
  },

  emberletGlViewport__deps: ['$EMB'],
  emberletGlViewport: function (x, y, w, h) {
    if (!EMB.gl) return;
    EMB.gl.viewport(x, y, w, h);
    EMB.glKept.calls.viewport = [x, y, w, h];
  },
});
