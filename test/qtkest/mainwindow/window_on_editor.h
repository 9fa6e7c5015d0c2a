// The main window tests' fixture for the windows the Editors menu opens: the
// main window on an editor with the sample data's tables, bound to its view
// and idle once, with a folder of the test's own for the files it saves.
#pragma once

#include "ui/KestView.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"

#include "editor_test_support.h"
#include "kest_testing.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QSettings>

#include <memory>

namespace mainwindow_test
{

class WindowOnEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor_test::reset_world();
        QSettings().remove("KestView/recentFiles");
        window = std::make_unique<mvo::kest::KestView>();
        viewport = editor.createEditorViewport(nullptr);
        window->setEditor(&editor, viewport);
        window->onApplicationIdle();
        editor.initialSetup();
    }
    void TearDown() override
    {
        window.reset();
        editor.clearMission();
        editor_test::reset_world();
    }

    QAction* action(const char* name) const { return window->findChild<QAction*>(name); }

    mvo::kest::Editor editor;
    EditorViewport* viewport = nullptr;
    std::unique_ptr<mvo::kest::KestView> window;
    kest::testing::TempDir dir;
};

} // namespace mainwindow_test
