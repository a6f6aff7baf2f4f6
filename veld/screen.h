// Screen set-up and the fixed texts of the run.
#pragma once
#include "veld/state.h"

namespace veld {

// Loads the embedded blocks into the state, takes the line type, video
// mode and colours from the settings block and clears the screen.
void SetUpScreen(State& s);

void ShowBanner(const State& s);

}  // namespace veld
