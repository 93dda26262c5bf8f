#pragma once
// Mouse scripts for the editor host: one action a line, at panel coordinates
// (window pixels of the 900 x 500 editor, origin top left).
//
//   press X Y [shift]      left button down
//   move X Y [shift]       mouse move with the left button held
//   release X Y            left button up
//   wheel X Y DELTA        wheel turn, 120 a notch, up positive
//   dblclick X Y           down, up, double-click, up, as Windows sends them
//   wait MS                let the window run (timer, paints) for MS ms
//
// Blank lines and lines starting with '#' are skipped.

#include <string>
#include <vector>

namespace EditorHost {

struct Step
{
    enum Kind { press, move, release, wheel, dblclick, wait };
    Kind kind = wait;
    int x = 0;
    int y = 0;
    int amount = 0; // wheel delta, or milliseconds for wait
    bool shift = false;
};

// Parses a whole script; on a bad line returns false with the line number
// and the reason in `error`.
bool parseScript(const std::string& text, std::vector<Step>& steps, std::string& error);

} // namespace EditorHost
