#pragma once

namespace game {

// Puts every shared value (the game scene's, the walkthrough's, the gauges' and the
// verdict's flags and the two service pointers) back to what it is when the program
// starts.
void ResetSharedState();

}  // namespace game
