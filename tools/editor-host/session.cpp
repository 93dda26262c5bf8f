/*
 * Feeds a running sine tone through the processor and plays mouse scripts around it, printing the
 * controller's parameter values before and after. Edits wait in a list until the next block is
 * rendered, which passes them to the processor and empties the list. The peak of the latest block
 * is kept as the level that the title and the closing summary report.
 */
#include "tools/editor-host/session.h"

#include <cmath>

namespace EditorHost {

namespace {
constexpr double kSampleRate = 48000.0;
constexpr int32 kBlockSize = 480; // 10 ms
constexpr double kToneHz = 110.0;
constexpr double kToneLevel = 0.25; // -12 dBFS peak
constexpr double kTwoPi = 6.283185307179586;

// The parameter texts are ASCII but for the odd symbol: UTF-16 to UTF-8.
std::string utf8(const char16_t* text)
{
    std::string out;
    for (; *text; ++text)
    {
        const unsigned c = *text;
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
        {
            // Two bytes, the upper bits first: 0xB0 (the degree sign) becomes C2 B0.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
} // namespace

AudioSide::AudioSide(IComponent* component) : driver(component)
{
    DriverSetup setup;
    setup.sampleRate = kSampleRate;
    setup.blockSize = kBlockSize;
    // If the start fails, each block returns at once and the level stays 0, which reads as silent.
    running = driver.start(setup, false);
}

void AudioSide::tick()
{
    // The level left after a tick is that of its last block, not the highest of them.
    for (int i = 0; i < kBlocksPerTick; ++i)
        block();
}

void AudioSide::block()
{
    if (!running)
        return;
    Audio input(2, std::vector<double>(kBlockSize));
    // The sample count carries on from block to block, so the sine has no jump in phase where two
    // blocks meet.
    for (int32 i = 0; i < kBlockSize; ++i, ++sample)
        input[0][i] = input[1][i] = kToneLevel * std::sin(kTwoPi * kToneHz * sample / kSampleRate);
    const Audio output = driver.render(input, [this](int64_t, int32, ParameterChanges& changes) {
        for (const Pending& p : pending)
        {
            int32 index = 0;
            if (IParamValueQueue* q = changes.addParameterData(p.id, index))
                q->addPoint(0, p.value, index);
        }
        // Emptied once handed over, so an edit is sent a single time and not again with each later
        // block.
        pending.clear();
    });
    double peak = 0.0;
    // Only the first output channel is measured.
    for (double s : output[0])
        peak = std::fmax(peak, std::fabs(s));
    level = peak;
}

std::string levelText(double peak)
{
    // The logarithm needs a peak above zero; written as a negation, the test also catches NaN. A
    // peak of 0.25 gives -12.0 dBFS.
    if (!(peak > 0.0))
        return "output silent";
    char text[64];
    std::snprintf(text, sizeof(text), "output peak %.1f dBFS", 20.0 * std::log10(peak));
    return text;
}

void printValues(IEditController* controller)
{
    for (int32 i = 0; i < controller->getParameterCount(); ++i)
    {
        ParameterInfo info{};
        controller->getParameterInfo(i, info);
        // Values are looked up by the parameter's id, which need not equal its index.
        const double v = controller->getParamNormalized(info.id);
        String128 text{};
        controller->getParamStringByValue(info.id, v, text);
        std::printf("  %-12s %.6f  %s\n", utf8(info.title).c_str(), v, utf8(text).c_str());
    }
}

bool writeEdits(std::FILE* file, const std::vector<EditEvent>& events)
{
    if (file == nullptr)
        return false;
    bool ok = true;
    // The write stands before "&& ok", so later edits are still written after one has failed.
    for (const EditEvent& e : events)
        ok = std::fprintf(file, "%s\n", describe(e).c_str()) > 0 && ok;
    // The close comes first in the test so that it happens even after a failed write; it can also
    // report an error in flushing buffered text.
    return std::fclose(file) == 0 && ok;
}

std::string readAll(std::FILE* file)
{
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, n);
    std::fclose(file);
    return text;
}

void playScript(IEditController* controller, const std::vector<Step>& steps,
                const std::function<void(const Step&)>& perform, const std::function<void(int ms)>& run,
                const RecordingComponentHandler& handler, const AudioSide& audio)
{
    run(kSettleMs);
    std::printf("values before:\n");
    printValues(controller);
    for (const Step& s : steps)
    {
        perform(s);
        // The loop must run between actions, since the host may only have posted the messages that
        // the editor is to handle.
        run(s.kind == Step::wait ? s.amount : kStepPauseMs);
    }
    run(kSettleMs);
    std::printf("values after:\n");
    printValues(controller);
    std::printf("%zu edit calls; output peak %.1f dBFS\n", handler.events.size(),
                audio.peak() > 0.0 ? 20.0 * std::log10(audio.peak()) : -999.0);
    std::fflush(stdout);
}

} // namespace EditorHost
