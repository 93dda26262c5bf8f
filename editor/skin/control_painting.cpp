// Knob and fader: fixed sequences of shapes around an anchor point.

#include "editor/skin/panel_painting.h"

#include "editor/skin/knob_geometry.h"
#include "editor/skin/palette.h"

namespace Hardware {

namespace {

constexpr uint32_t kKnobGroup = 1;
constexpr uint32_t kFaderGroup = 2;

// Line along `radians` from radius r1 to radius r2 about (px, py).
void radial(Drawing& d, uint32_t argb, float width, float px, float py, double r1, double r2,
            double radians)
{
    d.line(argb, width, polarPoint(px, py, r1, radians), polarPoint(px, py, r2, radians));
}

} // namespace

void paintKnob(Drawing& d, float cx, float cy, double value, int appearance, uint32_t tick,
               uint32_t pointer)
{
    const KnobColours kc = knobColoursOf(appearance);

    // Everything but the pointer looks the same at every value and every
    // place: one group per appearance and tick colour.
    d.beginGroup({kKnobGroup, static_cast<uint32_t>(appearance), tick},
                 {cx - kKnobReachLeft, cy - kKnobReachUp, kKnobReachLeft + kKnobReachRight,
                  kKnobReachUp + kKnobReachDown});

    // The faint scale arc; its pen is held for the whole knob.
    d.holdPen((tick & 0x00FFFFFFu) | 0x4B000000u, 0.7f);
    d.heldArc({cx - 43.0f, cy - 43.0f, 86.0f, 86.0f}, 135.0f, 270.0f);

    for (int i = 0; i < kScaleTickCount; ++i)
    {
        const double angle = radiansOf(tickDegrees(i));
        if (isMajorTick(i))
            radial(d, tick, 1.3f, cx, cy, 39.0, 46.0, angle);
        else
            radial(d, tick, 0.7f, cx, cy, 41.0, 44.0, angle);
    }

    // Drop shadow: stacked discs, darker toward the middle, offset down right.
    for (int m = 43; m >= 34; --m)
    {
        const float r = static_cast<float>(m);
        d.fillEllipse(static_cast<uint32_t>(8 + (43 - m)) << 24,
                      {cx + 2.0f - r, cy + 5.0f - r, 2.0f * r, 2.0f * r});
    }

    fillRound(d, {0xFF626860, 0xFF060A09}, {cx - 36.0f, cy - 36.0f, 72.0f, 72.0f});
    d.drawEllipse(0xFF0B0F0D, 1.0f, {cx - 36.0f, cy - 36.0f, 72.0f, 72.0f});

    // Body, cap and rings sit one pixel above the skirt.
    fillRound(d, kc.body, {cx - 33.0f, cy - 34.0f, 66.0f, 66.0f});
    for (int k = 0; k < kKnurlCount; ++k)
        radial(d, argbOf(knurlShade(k, appearance)), 1.5f, cx, cy, 29.0, 33.0, k * kPi / 24.0);
    fillRound(d, kc.cap, {cx - 28.0f, cy - 29.0f, 56.0f, 56.0f});
    d.drawEllipse(0x64969B8C, 0.65f, {cx - 28.0f, cy - 29.0f, 56.0f, 56.0f});
    for (int r = 9; r <= 24; r += 3)
    {
        const float rf = static_cast<float>(r);
        d.drawEllipse(kc.rings, 0.6f, {cx - rf, cy - 1.0f - rf, 2.0f * rf, 2.0f * rf});
    }
    d.endGroup();

    const double angle = radiansOf(pointerDegrees(value));
    radial(d, 0x91000000, 4.0f, cx + 1.0f, cy + 1.0f, 12.0, 25.0, angle);
    radial(d, pointer, 3.3f, cx, cy, 12.0, 25.0, angle);
    radial(d, 0x96FFF4C6, 0.9f, cx - 0.3f, cy - 0.4f, 13.0, 24.0, angle);
    d.releasePen();
}

void paintFader(Drawing& d, float x, float y, double value, uint32_t tick, uint32_t indicator)
{
    const float pos = faderPosition(y, value);

    // The back plate, the scale and the slot look the same at every value
    // and every place: one group per tick colour.
    const PanelRect plate{x - kFaderPlateSide, y - kFaderPlateAbove, 2.0f * kFaderPlateSide,
                          kFaderPlateAbove + kFaderPlateBelow};
    d.beginGroup({kFaderGroup, tick, 0}, plate);
    d.fillRect({0x50B4BFC5, 0x5AECF1F3}, {plate.x, plate.y}, {plate.x, y + kFaderPlateBelow}, plate);

    // Each pair of ticks is drawn with one pen.
    for (int i = 0; i < kFaderTickCount; ++i)
    {
        const float ty = faderTickY(y, i);
        const bool major = i % 5 == 0;
        const float length = major ? 11.0f : 5.0f;
        d.holdPen(tick, major ? 1.0f : 0.6f);
        d.heldLine({x - 19.0f - length, ty}, {x - 19.0f, ty});
        d.heldLine({x + 19.0f, ty}, {x + 19.0f + length, ty});
        d.releasePen();
    }

    // The slot the cap runs in.
    d.line(0xFF68747B, 1.5f, {x - 4.0f, y - 5.0f}, {x - 4.0f, y + 91.0f});
    d.line(0xFFF3F8FA, 1.3f, {x + 5.0f, y - 5.0f}, {x + 5.0f, y + 91.0f});
    d.fillRect(0xFF0C151A, {x - 3.0f, y - 5.0f, 7.0f, 96.0f});
    d.line(0xFF03080D, 1.0f, {x - 2.0f, y - 4.0f}, {x - 2.0f, y + 90.0f});
    d.endGroup();

    for (int n = 5; n >= 0; --n)
    {
        const float nf = static_cast<float>(n);
        d.fillRect(0x0C000000, {x - 19.0f - 0.7f * nf, pos - 5.0f - 0.4f * nf, 40.0f + 1.4f * nf,
                                22.0f + 0.8f * nf});
    }

    d.fillRect({0xFF1B252C, 0xFF687A85}, {x - 19.0f, pos - 12.0f}, {x - 19.0f, pos + 14.0f},
               {x - 19.0f, pos - 12.0f, 38.0f, 26.0f});
    d.fillRect({0xFFFCFDFA, 0xFF718490}, {x - 18.0f, pos - 12.0f}, {x - 18.0f, pos + 10.0f},
               {x - 18.0f, pos - 12.0f, 36.0f, 22.0f});
    d.fillRect({0xFFF8F9F4, 0xFFBFCCD4}, {x - 17.0f, pos - 10.0f}, {x - 17.0f, pos - 2.0f},
               {x - 17.0f, pos - 10.0f, 34.0f, 8.0f});
    d.fillRect({0xFFA1B3BE, 0xFFEDF3F6}, {x - 17.0f, pos}, {x - 17.0f, pos + 9.0f},
               {x - 17.0f, pos, 34.0f, 9.0f});

    for (int i = -2; i <= 2; ++i)
    {
        const float gy = pos + 3.0f * static_cast<float>(i);
        d.line(0x504F6472, 0.7f, {x - 15.0f, gy}, {x + 15.0f, gy});
    }
    d.line(0xFF101F28, 3.4f, {x - 17.0f, pos - 1.0f}, {x + 17.0f, pos - 1.0f});
    d.line(indicator, 1.7f, {x - 16.0f, pos - 1.0f}, {x + 16.0f, pos - 1.0f});
    // The top edge stops one pixel short on the right.
    d.line(0xFFFFFFFF, 1.0f, {x - 18.0f, pos - 12.0f}, {x + 17.0f, pos - 12.0f});
    d.line(0xFF516674, 1.0f, {x - 18.0f, pos + 10.0f}, {x + 18.0f, pos + 10.0f});
}

} // namespace Hardware
