#pragma once

// Makes the main window and the splash window known by their class names.
void RegisterColoringWindows();
