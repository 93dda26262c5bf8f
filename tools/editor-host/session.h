#pragma once
// What both editor hosts (Windows and Linux) share: the processor side with
// its running test tone, the printed values, the edit list, and the order in
// which a mouse script is played. Each host adds only its window system.

#include "host/host_objects.h"
#include "host/processor_driver.h"
#include "tools/editor-host/script.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace EditorHost {

using namespace SundraxHost;

constexpr int kAudioBlockMs = 10;  // the processor's block
constexpr int kBlocksPerTick = 5;  // blocks rendered on each audio tick
// The audio tick. Rendering a few blocks per tick rather than one every
// 10 ms keeps an idle host idle (under Wine each timer message costs more
// than the block it renders).
constexpr int kAudioPeriodMs = kAudioBlockMs * kBlocksPerTick;
constexpr int kStepPauseMs = 30;   // of the host's loop after each script action
constexpr int kSettleMs = 300;     // before and after a script: three timer repaints

// The processor side: a running 110 Hz tone at -12 dBFS, processed in 10 ms
// blocks, kBlocksPerTick on each tick, with the edits that arrived since the
// last block as points at offset 0 of the next.
class AudioSide
{
public:
    explicit AudioSide(IComponent* component);

    void edit(ParamID id, double value) { pending.push_back({id, value}); }
    // Renders the blocks of one tick.
    void tick();
    double peak() const { return level; }

private:
    void block();

    struct Pending
    {
        ParamID id;
        double value;
    };
    ProcessorDriver driver;
    std::vector<Pending> pending;
    int64_t sample = 0;
    double level = 0.0;
    bool running = false;
};

// "output peak -12.3 dBFS" or "output silent".
std::string levelText(double peak);

// Every parameter's title, normalized value and text, one a line.
void printValues(IEditController* controller);

// Writes the edit calls one a line and closes `file`; false on any failure.
bool writeEdits(std::FILE* file, const std::vector<EditEvent>& events);

// Reads and closes `file`.
std::string readAll(std::FILE* file);

// Plays a script: the host's loop runs for kSettleMs, the values are
// printed, each action is performed and followed by kStepPauseMs of the loop
// (a wait by its own time), the loop settles again and the values and the
// number of edit calls are printed.
void playScript(IEditController* controller, const std::vector<Step>& steps,
                const std::function<void(const Step&)>& perform, const std::function<void(int ms)>& run,
                const RecordingComponentHandler& handler, const AudioSide& audio);

} // namespace EditorHost
