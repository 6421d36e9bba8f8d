// The numbers that cross between the web home's C++ and the page's side, named once here and
// once in page_boundary.h; tests/emulated/page_boundary_test.cpp holds the two lists equal.
// The other library files (events, page, GL) are given after this one and use its helper.

// The runtime's string functions: newer Emscriptens keep them in the library, where a function
// that calls them must name them among its dependencies; older ones (3.1.6) have them in the
// runtime itself and know no such names.
function emberletRuntimeDeps(names) {
  return names.filter((name) => name in LibraryManager.library);
}

mergeInto(LibraryManager.library, {
  $PAGE: {
    event: {key: 1, typed: 2, resize: 3, visibility: 4},
    keyFlag: {
      repeat: 1,
      shift: 2,
      control: 4,
      alt: 8,
      altGraph: 16,
      meta: 32,
      capsLock: 64,
      numLock: 128,
    },
    glSetting: {enable: 0, disable: 1, blendFunc: 2, cullFace: 3, depthFunc: 4, clear: 5},
    keyTextSize: 32,
  },

  // The value of PAGE[group][name], or -1 where there is none: for the test that compares the
  // two sides.
  emberletBoundary__deps: ['$PAGE'].concat(emberletRuntimeDeps(['$UTF8ToString'])),
  emberletBoundary: function(group, name) {
    const values = PAGE[UTF8ToString(group)];
    const value = values ? values[UTF8ToString(name)] : undefined;
    return typeof value === 'number' ? value : -1;
  },
});
