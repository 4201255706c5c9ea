#pragma once

// Makes the Help, About, Preferences and hint windows known by their class names, so the
// layers that cannot link this one reach them through platform::ImplicitInstance.
void RegisterAuxWindows();
