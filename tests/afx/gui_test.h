// The fixture of tests that run real windows.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/afx_testing.h"
#include "tests/afx/test_app.h"

class GuiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { afxtest::StartApplication(); }
    void TearDown() override {
        // A test that fails half-way must not leave a window for the next.
        EXPECT_EQ(afxtest::FindModalDialog(), nullptr);
        EXPECT_FALSE(afxtest::FindMessageBox(nullptr));
    }
};

inline POINT Center(const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

inline CRect WindowRectOf(CWnd* window) {
    const RECT rect = afxtest::WindowRect(window);
    return CRect(rect.left, rect.top, rect.right, rect.bottom);
}
