// The page around the program: its standard output and error go to the console and to the
// page's data-stderr attribute, the end of the run shows one line with a button that starts it
// again, the touch bar types the three commands, and the service worker keeps the files for
// offline use.
'use strict';
(function () {
  var root = document.documentElement;
  var errorText = '';
  var printed = false; // standard output had text: the usage or the version
  var bar = document.getElementById('touch');
  var fadeTimer = 0;
  var burning = false; // from the program's first frame on
  function keepError(text) {
    errorText += text + '\n';
    root.setAttribute('data-stderr', errorText);
    console.error(text);
  }
  window.Module = {
    canvas: document.getElementById('canvas'),
    print: function (text) { printed = true; console.log(text); },
    printErr: keepError,
    onAbort: function (what) { keepError('emberlet: aborted: ' + what); window.emberletEnded(1); },
  };

  window.emberletEnded = function (status) {
    var ended = document.getElementById('ended');
    var line = status === 2 ? 'The address holds an option the fire does not know (see the console).' :
      status !== 0 ? 'The fire could not start (status ' + status + ', see the console).' :
      printed ? 'The answer is in the browser\'s console.' :
      window.emberletFrames ? 'The fire is out.' : 'The fire was not lit.';
    ended.querySelector('.line').textContent = line;
    ended.hidden = false;
    clearTimeout(fadeTimer);
    bar.hidden = true;
    root.setAttribute('data-ended', String(status));
  };
  document.getElementById('again').addEventListener('click', function () { location.reload(); });

  // The touch bar, only while the fire burns: shown as it is lit on a touch screen without a
  // mouse, or at the first touch after that; it fades when untouched for a few seconds, and a
  // touch anywhere brings it back. The end hides it for good.
  function showBar() {
    if (!burning || root.hasAttribute('data-ended')) return;
    bar.hidden = false;
    bar.classList.remove('faded');
    clearTimeout(fadeTimer);
    fadeTimer = setTimeout(function () { bar.classList.add('faded'); }, 4000);
  }
  // The program's first frame.
  window.emberletLit = function () {
    burning = true;
    // A touch screen and no mouse (or touch pad) at all: no keyboard can be assumed either.
    if (navigator.maxTouchPoints > 0 && window.matchMedia && !matchMedia('(any-pointer: fine)').matches) {
      showBar();
    }
  };
  window.addEventListener('touchstart', showBar, {passive: true});
  bar.addEventListener('click', function (e) {
    var code = e.target && e.target.getAttribute('data-code');
    if (code && window.emberletType) window.emberletType(+code);
    showBar();
  });

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('service-worker.js').catch(function (e) {
      console.warn('emberlet: no offline copy: ' + e.message);
    });
  }
})();
