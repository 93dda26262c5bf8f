/*
 * Turns the text of a mouse script into a list of steps, matching the first word of each line
 * against a table of verbs. The table says how many integers must follow and whether a trailing
 * "shift" may come after them. The first bad line ends the parse with its number in the message,
 * and steps from the lines before it stay in the caller's vector.
 */
#include "tools/editor-host/script.h"

#include <sstream>

namespace EditorHost {

namespace {
struct Verb
{
    const char* name;
    Step::Kind kind;
    int numbers; // integers after the verb
    bool shiftAllowed;
};

constexpr Verb verbs[] = {
    {"press", Step::press, 2, true},     {"move", Step::move, 2, true},
    {"release", Step::release, 2, false}, {"wheel", Step::wheel, 3, false},
    {"dblclick", Step::dblclick, 2, false}, {"wait", Step::wait, 1, false},
};
} // namespace

bool parseScript(const std::string& text, std::vector<Step>& steps, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        // Counted before blank and comment lines are skipped, so the number in a message is the
        // line's place in the file.
        ++number;
        std::istringstream words(line);
        std::string verb;
        if (!(words >> verb) || verb[0] == '#')
            continue;
        const Verb* found = nullptr;
        for (const Verb& v : verbs)
            if (verb == v.name)
                found = &v;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (found == nullptr)
        {
            error = where + "unknown action '" + verb + "'";
            return false;
        }
        // Numbers a verb doesn't take stay 0, so a press ends up with amount 0. The array holds
        // three, the most a table entry may ask for.
        int n[3] = {};
        for (int i = 0; i < found->numbers; ++i)
            if (!(words >> n[i]))
            {
                error = where + verb + " needs " + std::to_string(found->numbers) + " integers";
                return false;
            }
        Step step;
        step.kind = found->kind;
        if (found->kind == Step::wait)
            step.amount = n[0];
        else
        {
            step.x = n[0];
            step.y = n[1];
            step.amount = n[2];
        }
        std::string extra;
        // Whatever the integers leave over lands here: "press 10 20.5" reads 10 and 20, then fails
        // on ".5".
        if (words >> extra)
        {
            if (!(found->shiftAllowed && extra == "shift"))
            {
                error = where + "unexpected '" + extra + "'";
                return false;
            }
            step.shift = true;
            if (words >> extra)
            {
                error = where + "unexpected '" + extra + "'";
                return false;
            }
        }
        if (step.kind == Step::wait && step.amount < 0)
        {
            error = where + "wait needs a time of 0 ms or more";
            return false;
        }
        steps.push_back(step);
    }
    return true;
}

} // namespace EditorHost
