// The main window form is compiled once, into the library; its users include
// "ui_MainWindow.h" from the library's generated include folder.
#include "ui_MainWindow.h"
