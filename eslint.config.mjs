// The JavaScript checks of the lint stage (scripts/lint.sh): ESLint's recommended rules and
// `no-var`, with the globals of the place each file runs in.
import js from '@eslint/js';
import globals from 'globals';
import fs from 'node:fs';

// Emscripten's JavaScript library (platform/web/*.js): the compiler reads its files and gives
// them mergeInto and LibraryManager; their functions are copied into the program's emberlet.js,
// where they see the runtime's names, the page's, each `$NAME` entry of the library as NAME,
// and the top-level functions of every library file.
const runtime = {
  mergeInto: 'readonly',
  LibraryManager: 'readonly',
  HEAP32: 'readonly',
  HEAPF32: 'readonly',
  UTF8ToString: 'readonly',
  stringToUTF8: 'readonly',
  lengthBytesUTF8: 'readonly',
  Asyncify: 'readonly',
};
const library = new URL('./platform/web/', import.meta.url);
const libraryFiles = fs.readdirSync(library).filter((name) => name.endsWith('.js')).map((name) => {
  const text = fs.readFileSync(new URL(name, library), 'utf8');
  const entries = [...text.matchAll(/^\s*\$([A-Za-z_]\w*):/gm)].map((m) => m[1]);
  return {
    name,
    // An entry's settings ($NAME__deps and the like) are no names.
    entries: entries.filter((entry) => !entry.includes('__')),
    functions: [...text.matchAll(/^function ([A-Za-z_]\w*)\(/gm)].map((m) => m[1]),
  };
});
// One library file's settings. Its own functions are declarations in it, not globals (as both,
// no-redeclare would report them).
function libraryConfig(file) {
  const names = {...globals.browser, ...runtime};
  for (const other of libraryFiles) {
    for (const entry of other.entries) names[entry] = 'readonly';
    if (other !== file) {
      for (const name of other.functions) names[name] = 'readonly';
    }
  }
  return {
    files: [`platform/web/${file.name}`],
    languageOptions: {sourceType: 'script', globals: names},
  };
}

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
  ...libraryFiles.map(libraryConfig),
];
