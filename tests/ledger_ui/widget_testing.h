// What the ledger window's tests share: one application for the process,
// and a window's child found by its object name.
#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

namespace widget_testing {

// Made at the first call and kept to the end of the process: destroyed among
// the static objects it would outlive the toolkit's own.
inline QApplication& App() {
    static int argc = 1;
    static char name[] = "tollvue-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

template <typename T>
T* Child(QWidget& window, const char* name) {
    T* child = window.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

}  // namespace widget_testing
