// The main window with the headers of all its parts and controllers, for the
// tests that reach the widgets through them.
#pragma once

#include "chart/qt/chart_pane.h"
#include "document/document.h"
#include "document/qt/document_events.h"
#include "export/qt/json_export_controller.h"
#include "export/qt/save_text_controller.h"
#include "fileops/qt/delete_controller.h"
#include "fileops/qt/shell_controller.h"
#include "fileops/qt/trash_controller.h"
#include "mainwindow/qt/TForm1.h"
#include "mainwindow/qt/command_set.h"
#include "mainwindow/qt/drive_bar.h"
#include "mainwindow/qt/drive_combo_box.h"
#include "mainwindow/qt/size_list_pane.h"
#include "mainwindow/qt/status_bar.h"
#include "mainwindow/qt/tree_pane.h"
#include "mainwindow/qt/window_layout.h"
#include "mainwindow/qt/window_state.h"
#include "scan/qt/read_controller.h"
#include "settings/qt/option_controller.h"
