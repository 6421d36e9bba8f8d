// The numbers the web home and the page's side exchange, as each side names them: the page's
// side answers emberletBoundary(GROUP, NAME) from its own list (library_boundary.js).
#include <gtest/gtest.h>

#include "platform/web/page_boundary.h"

// C linkage keeps the name unmangled, so that it can be matched to the JavaScript library's
// function by its plain name.
extern "C" int emberletBoundary(const char* group, const char* name);

namespace {

TEST(PageBoundaryTest, BothSidesNameTheSameNumbers) {
    struct Case {
        const char* group;
        const char* name;
        int value;
    };
    // Only the pairs listed here are compared, so a number added to the boundary goes unchecked
    // until it has a row of its own.
    const Case cases[] = {
        {"event", "key", PageKeyEvent},
        {"event", "typed", PageTypedEvent},
        {"event", "resize", PageResizeEvent},
        {"event", "visibility", PageVisibilityEvent},
        {"keyFlag", "repeat", int(PageKeyRepeat)},
        {"keyFlag", "shift", int(PageKeyShift)},
        {"keyFlag", "control", int(PageKeyControl)},
        {"keyFlag", "alt", int(PageKeyAlt)},
        {"keyFlag", "altGraph", int(PageKeyAltGraph)},
        {"keyFlag", "meta", int(PageKeyMeta)},
        {"keyFlag", "capsLock", int(PageKeyCapsLock)},
        {"keyFlag", "numLock", int(PageKeyNumLock)},
        {"glSetting", "enable", PageGlEnable},
        {"glSetting", "disable", PageGlDisable},
        {"glSetting", "blendFunc", PageGlBlendFunc},
        {"glSetting", "cullFace", PageGlCullFace},
        {"glSetting", "depthFunc", PageGlDepthFunc},
        {"glSetting", "clear", PageGlClear},
    };
    for (const Case& c : cases) {
        // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports every
        // number that differs, each labelled like keyFlag.shift.
        EXPECT_EQ(emberletBoundary(c.group, c.name), c.value) << c.group << "." << c.name;
    }
    // Unknown lookups must give -1, which keeps a misspelt group or name in the table from passing
    // as a match for a real number such as 0.
    EXPECT_EQ(emberletBoundary("keyTextSize", ""), -1) << "a number, not a group";
    EXPECT_EQ(emberletBoundary("event", "none"), -1) << "a name the page does not know";
}

} // namespace
