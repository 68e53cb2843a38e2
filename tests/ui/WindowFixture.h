#pragma once

#include "RecordingFrontEnd.h"
#include "app/Startup.h"
#include "support/AppState.h"
#include "ui/MainWindow.h"

#include <gtest/gtest.h>

// A freshly started main window whose questions and messages go to a
// recording front end.
class WindowFixture : public testing::Test {
protected:
    void SetUp() override
    {
        appState() = AppState{};
        setFrontEnd(&recorder);
        StartWithoutWindow({});
        window.show();
    }
    void TearDown() override
    {
        setFrontEnd(nullptr);
        appState() = AppState{};
    }

    template <typename Control> Control* control(const QString& name)
    {
        auto* found = window.findChild<Control*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    RecordingFrontEnd recorder;
    MainWindow window;
};
