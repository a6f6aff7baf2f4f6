// From the start of the program to the first document on the screen.
#pragma once
#include <optional>
#include <string>

namespace moxi {

// Start-up with the blocks already in E() (LoadEmbeddedBlocks, or a test's
// settings): keyboard, settings, video mode, start-up screen, the file
// name, loading, the status line. Ends the program on an empty name or a
// name that cannot be opened. With fileName (from the command line) the
// start-up screen and the question are left out and that file is loaded.
void StartUp(const std::optional<std::string>& fileName = std::nullopt);
// The working settings from the settings text (start-up step 3).
void TakeSettings();
// Rows 1-9 of the start-up screen, without reading the name.
void DrawStartScreen();
// Loads the document named by E().fileName (typed, or from the command
// line); while the file is refused for its encoding, the start-up screen
// says why and asks for a name again. Ends the program like StartUp.
void LoadFirstDocument();

}  // namespace moxi
