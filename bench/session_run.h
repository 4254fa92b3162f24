#pragma once

#include <string>
#include <vector>

namespace bench {

// A scripted session of the real game through the real SDL window and renderer, as a
// player gets it: the logo, the walkthrough, game runs each to its shockwave and result
// (then the restart, the logo again and the walkthrough's skip), a brain test to its
// verdict. Touches reach the game as SDL finger events. Run in a process of its own,
// so its memory is the session's alone.
class SessionRun {
 public:
  struct Options {
    int width = 540;
    int height = 960;
    std::string renderer = "software";
    std::string cacheDir;  // the picture cache folder; "" keeps nothing on disk
    std::string dataDir;
    int gameRuns = 3;
    int brainTests = 1;
  };
  struct Result {
    std::string error;  // "" when the session ran to its end
    std::vector<double> frames;  // seconds per frame, present included
    std::vector<double> floor;   // one blended full-screen copy and a present
    double menuMegabytes = 0.0;  // resident once the first menu frame is drawn
    double peakMegabytes = 0.0;  // the most resident from the first frame on
    double liveMegabytes = 0.0;  // the most the picture and label caches held at once
    double budgetMegabytes = 0.0;
    int gameRuns = 0;
    int brainTests = 0;
    // The slowest frame: where the session was and what its picture cache did in it.
    std::string worst;
  };

  static Result Run(const Options& options);
  // As a line of text and back, to come from a child process.
  static std::string Write(const Result& r);
  static Result Read(const std::string& text);
};

}  // namespace bench
