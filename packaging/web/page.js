// The page around the program: it loads the program, and says on the page why when it
// cannot; the program's standard output and error go to the console and to the page's
// data-stderr attribute, the end of the run shows one line with a button that starts it again,
// the touch bar types the three commands, and the service worker keeps the files for offline
// use.
'use strict';
// A block of its own keeps the page's names out of the global scope.
{
  const root = document.documentElement;
  const bar = document.getElementById('touch');
  let errorText = '';
  let printed = false; // standard output had text: the usage or the version
  let cause = '';      // why the program could not start, when the page knows it
  let fadeTimer = 0;
  let burning = false; // from the program's first frame on
  function keepError(text) {
    errorText += `${text}\n`;
    root.setAttribute('data-stderr', errorText);
    console.error(text);
  }

  // The end line, once: the first end of the run is the one the page shows. Its button starts
  // the fire again, or, after options that ended the run before it (`fresh`), with none.
  const again = document.getElementById('again');
  again.onclick = () => location.reload();
  function end(line, status, fresh) {
    if (root.hasAttribute('data-ended')) return;
    const ended = document.getElementById('ended');
    ended.querySelector('.line').textContent = line;
    if (fresh) {
      again.textContent = 'Start with no options';
      again.onclick = () => location.assign(location.pathname);
    }
    ended.hidden = false;
    clearTimeout(fadeTimer);
    bar.hidden = true;
    root.setAttribute('data-ended', String(status));
  }
  // The end line for the program's exit status.
  function endLine(status) {
    if (status === 2) {
      return 'The address holds an option the fire does not know (see the console).';
    }
    if (status !== 0 && cause) {
      return `${cause}: the fire could not start (status ${status}, see the console).`;
    }
    if (status !== 0) return `The fire could not start (status ${status}, see the console).`;
    if (printed) return 'The answer is in the browser\'s console.';
    return window.emberletFrames ? 'The fire is out.' : 'The fire was not lit.';
  }
  window.emberletEnded = (status) => {
    end(endLine(status), status, status === 2 || (status === 0 && printed));
  };
  // What the home found wrong before the program gives up (no WebGL): the end line names it.
  window.emberletCause = (reason, detail) => {
    cause = cause || reason;
    keepError(`emberlet: ${reason}${detail ? ` (${detail})` : ''}`);
  };
  // The program never ran: the reason on the page, the detail in the console.
  function failed(reason, detail) {
    keepError(`emberlet: ${reason}${detail ? `: ${detail}` : ''}`);
    end(`${reason}: the fire could not start (see the console).`, 1);
  }

  // A failure to fetch or load the program, with its reason for the page.
  class LoadError extends Error {
    constructor(reason, detail) {
      super(detail);
      this.reason = reason;
    }
  }
  window.Module = {
    canvas: document.getElementById('canvas'),
    print: (text) => {
      printed = true;
      console.log(text);
    },
    printErr: keepError,
    onAbort: (what) => {
      keepError(`emberlet: aborted: ${what}`);
      window.emberletEnded(1);
    },
    // The program's code is fetched and compiled here, so that every failure has its reason.
    instantiateWasm: (imports, receive) => {
      fetch('emberlet.wasm', {credentials: 'same-origin'})
          .then((response) => {
            if (!response.ok) {
              throw new Error(`the server answered ${response.status} ${response.statusText}`);
            }
            return response.arrayBuffer();
          })
          .catch((e) => {
            throw new LoadError(location.protocol === 'file:' ?
                                    'The page was opened as a file, and a browser lets a page ' +
                                        'read its program only from a web server' :
                                    'The program (emberlet.wasm) could not be fetched',
                                e.message);
          })
          .then((bytes) => WebAssembly.instantiate(bytes, imports).catch((e) => {
            throw new LoadError('The program (emberlet.wasm) could not be loaded', e.message);
          }))
          .then((result) => receive(result.instance, result.module), (e) => {
            failed(e.reason || 'The program could not be loaded', e.reason ? e.message : String(e));
          });
      return {};
    },
  };

  // What the program needs of a browser; an older one is told so rather than left black.
  const missing = [
    typeof WebAssembly === 'object' && typeof WebAssembly.instantiate === 'function' ?
        '' :
        'WebAssembly',
    typeof fetch === 'function' ? '' : 'fetch',
    typeof URLSearchParams === 'function' ? '' : 'URLSearchParams',
  ].filter(Boolean);
  if (missing.length) {
    failed('This browser is too old for the fire', `it has no ${missing.join(', no ')}`);
  } else {
    const program = document.createElement('script');
    program.src = 'emberlet.js';
    program.async = true;
    program.onerror = () => {
      failed('The program (emberlet.js) could not be fetched',
             location.protocol === 'file:' ? 'the page was opened as a file' :
                                             'the network or the server failed');
    };
    document.body.appendChild(program);
  }

  // The touch bar, only while the fire burns: shown as it is lit on a touch screen without a
  // mouse, or at the first touch after that; it fades when untouched for a few seconds, and a
  // touch anywhere brings it back. The end hides it for good.
  function showBar() {
    if (!burning || root.hasAttribute('data-ended')) return;
    bar.hidden = false;
    bar.classList.remove('faded');
    clearTimeout(fadeTimer);
    fadeTimer = setTimeout(() => bar.classList.add('faded'), 4000);
  }
  // The program's first frame.
  window.emberletLit = () => {
    burning = true;
    // A touch screen and no mouse (or touch pad) at all: no keyboard can be assumed either.
    if (navigator.maxTouchPoints > 0 && window.matchMedia &&
        !matchMedia('(any-pointer: fine)').matches) {
      showBar();
    }
  };
  window.addEventListener('touchstart', showBar, {passive: true});
  bar.addEventListener('click', (e) => {
    const code = e.target && e.target.getAttribute('data-code');
    if (code && window.emberletType) window.emberletType(+code);
    showBar();
  });

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('service-worker.js')
        .catch((e) => console.warn(`emberlet: no offline copy: ${e.message}`));
  }
}
