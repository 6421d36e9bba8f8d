// The JavaScript checks of the lint stage (scripts/lint.sh): ESLint's recommended rules and
// `no-var`, with the globals of the place each file runs in.
import js from '@eslint/js';
import globals from 'globals';

export default [
  {ignores: ['build*/', '**/node_modules/', 'artifacts/', 'out/']},
  js.configs.recommended,
  {rules: {'no-var': 'error'}},
  // The page and its service worker: classic scripts in the browser.
  {
    files: ['packaging/web/page.js'],
    languageOptions: {sourceType: 'script', globals: globals.browser},
  },
  {
    files: ['packaging/web/service-worker.js.in'],
    languageOptions: {sourceType: 'script', globals: globals.serviceworker},
  },
  // The server and the tests, modules under node.
  {
    files: ['scripts/*.mjs', 'tests/web/*.mjs', 'bench/*.mjs', 'eslint.config.mjs'],
    languageOptions: {sourceType: 'module', globals: globals.node},
  },
  // The functions the page's test and its benchmark hand to page.evaluate() and
  // waitForFunction() run in the page.
  {
    files: ['tests/web/page_test.mjs', 'bench/web_fps.mjs'],
    languageOptions: {globals: {...globals.node, ...globals.browser}},
  },
  // Emscripten's JavaScript library: its functions are copied into the program's emberlet.js,
  // where they see the runtime's names and the page's; the file itself is read by the
  // compiler, which gives it mergeInto and LibraryManager.
  {
    files: ['platform/web/*.js'],
    languageOptions: {
      sourceType: 'script',
      globals: {
        ...globals.browser,
        // The library's own object ($EMB), as its functions name it.
        EMB: 'readonly',
        mergeInto: 'readonly',
        LibraryManager: 'readonly',
        HEAP32: 'readonly',
        HEAPF32: 'readonly',
        UTF8ToString: 'readonly',
        stringToUTF8: 'readonly',
        lengthBytesUTF8: 'readonly',
        Asyncify: 'readonly',
      },
    },
  },
  // Still in the older syntax, until its rewrite lands.
  {files: ['platform/web/library_emberlet.js'], rules: {'no-var': 'off'}},
];
