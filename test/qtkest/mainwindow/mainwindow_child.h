// The child run of the whole-editor test: starts the engine for the editor in
// this process, drives the main window and prints what it saw; never returns.
#pragma once

int run_editor_child();
