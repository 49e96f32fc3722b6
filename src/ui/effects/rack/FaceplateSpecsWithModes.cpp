// The front plates with faders, mode faces or pictured pointers: graphic EQ, auto-wah, delay,
// filter, over-compensator, transient shaper, tape machine and sub enhancer.
#include "ui/effects/rack/FaceplateSpecs.h"

namespace ovra::ui::faceplatespecs
{
namespace
{
using MI = MachineImage;

// The order follows the fields of FaceplateModeSpec: lit picture, bypassed picture, then the
// button's area as fractions of the plate, like the other positions here. Swapping the first two
// would still compile, since both are image pointers.
FaceplateModeSpec modeFace(MI active, MI bypassed, juce::Rectangle<float> button)
{
    return {picture(active), picture(bypassed), button};
}

// Takes the knob by value and hands back the changed copy, so a maker's result can be tagged and
// pushed in one expression. The mask is a bit per mode: 1 goes with the first entry of the plate's
// modes and 2 with the second.
FaceplateKnobSpec inMode(FaceplateKnobSpec knob, int mask)
{
    knob.modeMask = mask;
    return knob;
}
} // namespace

FaceplateSpec graphicEq()
{
    auto spec = plate(MI::fpgraphiceqactive_jpg, MI::fpgraphiceqbypassed_jpg, {0.9044f, 0.3125f, 0.0393f, 0.5208f},
                          0xFFFFFFFF, 0.67f, 1.0f);
    // The band centres are a table because their gaps are not quite even: they run from 0.0559 to
    // 0.0563 of the width, so one fixed step would drift off the drawn slots.
    const float xs[] = {0.3308f, 0.3867f, 0.4426f, 0.4989f, 0.555f, 0.6112f, 0.6671f, 0.723f};
    // The bound must match the eight entries of xs. Keys count from one while the index counts
    // from zero, so band 0 at 0.3308 drives "band1" and band 7 at 0.723 drives "band8".
    for (int band = 0; band < 8; ++band)
        spec.knobs.push_back(fader(xs[band], 0.33f, 0.66f, 0.14f, "band" + juce::String(band + 1),
                                   picture(MI::fpgraphiceqfader_png)));
    spec.knobs.push_back(wetDry(0.829f, 0.5509f, 0.1736f));
    return spec;
}

FaceplateSpec autoWah()
{
    auto spec = plate(MI::fpautowahlfoactive_jpg, MI::fpautowahlfobypassed_jpg, {0.905f, 0.37f, 0.035f, 0.43f},
                          0xFFFFFFFF, 0.75f, 1.03f);
    // Rate and sync belong to the first face, sensitivity to the second. Sensitivity's centre,
    // 0.4125, lies between the other two at 0.3901 and 0.4679, so the masks keep the two layouts
    // apart.
    spec.knobs.push_back(inMode(rotary(0.3901f, 0.5174f, 0.138f, "rate"), 1));
    spec.knobs.push_back(inMode(rotary(0.4679f, 0.5173f, 0.138f, "sync"), 1));
    spec.knobs.push_back(inMode(rotary(0.4125f, 0.5178f, 0.138f, "sensitivity"), 2));
    // These four do not go through inMode, because depth, resonance, centre and wet/dry serve both
    // faces.
    addKnobs(spec, {{0.5584f, 0.5173f, 0.138f, "depth"},
                    {0.652f, 0.5174f, 0.138f, "resonance"},
                    {0.7454f, 0.5166f, 0.138f, "centre"},
                    {0.8393f, 0.5165f, 0.138f, ""}});
    spec.modeParamKey = "mode";
    // The order matters: an entry's place is its mode number, which the masks above and
    // defaultMode refer to. The buttons span 0.3 to 0.5 and 0.56 to 0.76 of the height, so they do
    // not overlap.
    spec.modes = {modeFace(MI::fpautowahlfoactive_jpg, MI::fpautowahlfobypassed_jpg, {0.245f, 0.3f, 0.09f, 0.2f}),
                  modeFace(MI::fpautowahenvactive_jpg, MI::fpautowahenvbypassed_jpg, {0.245f, 0.56f, 0.09f, 0.2f})};
    spec.defaultMode = 0;
    return spec;
}

FaceplateSpec delay()
{
    auto spec = plate(MI::fpdelaydigitalactive_jpg, MI::fpdelaydigitalbypassed_jpg, {0.076f, 0.335f, 0.032f, 0.34f},
                          0xFFFFFFFF, 0.77f, 1.02f);
    addKnobs(spec, {{0.476f, 0.4692f, 0.1399f, "sync"},
                    {0.5771f, 0.4692f, 0.1412f, "feedback"},
                    {0.6596f, 0.4692f, 0.1415f, "tone"},
                    {0.7457f, 0.4692f, 0.1424f, "wobble"},
                    {0.8303f, 0.469f, 0.1401f, ""}});
    spec.modeParamKey = "mode";
    // Places 0, 1 and 2 are digital, tape and ping-pong. The button areas end at 0.45, 0.67 and
    // 0.89 and the next begins 0.03 lower, so a point falls in one button at most.
    spec.modes = {
        modeFace(MI::fpdelaydigitalactive_jpg, MI::fpdelaydigitalbypassed_jpg, {0.29f, 0.26f, 0.11f, 0.19f}),
        modeFace(MI::fpdelaytapeactive_jpg, MI::fpdelaytapebypassed_jpg, {0.29f, 0.48f, 0.11f, 0.19f}),
        modeFace(MI::fpdelaypingpongactive_jpg, MI::fpdelaypingpongbypassed_jpg, {0.29f, 0.70f, 0.11f, 0.19f})};
    // Counted from zero, so this names the tape face, the second in the list.
    spec.defaultMode = 1;
    return spec;
}

FaceplateSpec filter()
{
    auto spec = plate(MI::fpfilteractive_jpg, MI::fpfilterbypassed_jpg, {0.9106f, 0.2083f, 0.0399f, 0.4167f},
                          0xFFFFFFFF, 0.3f, 0.8f);
    // Here the mode is an ordinary knob with a parameter key; the plate has one pair of pictures
    // and leaves modes and modeParamKey unset.
    spec.knobs.push_back(rotary(0.3545f, 0.5f, 0.1595f, "mode"));
    auto cutoff = rotary(0.5068f, 0.4734f, 0.2289f, "cutoff");
    // Set before push_back, which copies the knob: a change to the local afterwards would not
    // reach the plate.
    cutoff.logarithmic = true;
    spec.knobs.push_back(cutoff);
    addKnobs(spec, {{0.6587f, 0.4876f, 0.1664f, "resonance"}, {0.8064f, 0.4884f, 0.1667f, ""}});
    return spec;
}

FaceplateSpec overCompensator()
{
    // The last argument is the half angle in radians, about 150 degrees here in place of the
    // default 135.
    auto spec = plate(MI::fpovercompensatoractive_jpg, MI::fpovercompensatorbypassed_jpg,
                          {0.898f, 0.15f, 0.055f, 0.595f}, 0xFFF6D488, 0.18f, 0.74f, 2.6179938f);
    // Only key and x differ between these knobs; height and radius are shared, so the loop holds
    // them once and the wet/dry knob repeats the same values.
    const std::pair<const char*, float> knobs[] = {
        {"threshold", 0.3657f}, {"ratio", 0.458f}, {"knee", 0.55f}, {"attack", 0.6422f}, {"release", 0.7345f}};
    for (const auto& [key, x] : knobs)
        spec.knobs.push_back(rotary(x, 0.536f, 0.1736f, key));
    spec.knobs.push_back(wetDry(0.8265f, 0.536f, 0.1736f));
    return spec;
}

FaceplateSpec trenShaper()
{
    auto spec = plate(MI::fptrenshaperactive_jpg, MI::fptrenshaperbypassed_jpg, {0.9137f, 0.2257f, 0.0352f, 0.5498f},
                          0xFFFFFFFF, 0.5f, 0.8f, 2.443461f);
    const std::pair<const char*, float> knobs[] = {{"attack", 0.4828f}, {"sustain", 0.5981f}, {"output", 0.715f}};
    for (const auto& [key, x] : knobs)
        spec.knobs.push_back(rotary(x, 0.5023f, 0.2141f, key));
    spec.knobs.push_back(wetDry(0.8309f, 0.5023f, 0.2141f));
    return spec;
}

FaceplateSpec zavidevedo()
{
    auto spec = plate(MI::fpzavidevedoactive_jpg, MI::fpzavidevedobypassed_jpg, {0.9189f, 0.1852f, 0.0476f, 0.6829f},
                          0xFF111111, 0.615f, 0.8f, 2.5307274f);
    auto speed = rotary(0.41f, 0.4558f, 0.1655f, "speed");
    // The speed knob gets its own half angle of about 52 degrees, far narrower than the 145 the
    // plate is built with, so it is made apart from the loop below.
    speed.halfAngle = 0.9075712f;
    spec.knobs.push_back(speed);
    const std::pair<const char*, float> knobs[] = {
        {"tracking", 0.4955f}, {"wow", 0.5834f}, {"hiss", 0.6727f}, {"dropouts", 0.7631f}};
    for (const auto& [key, x] : knobs)
        spec.knobs.push_back(rotary(x, 0.4558f, 0.1655f, key));
    spec.knobs.push_back(wetDry(0.8564f, 0.4558f, 0.1655f));
    return spec;
}

FaceplateSpec zavoz()
{
    auto spec = plate(MI::fpthiccactive_jpg, MI::fpthiccbypassed_jpg, {0.893f, 0.2315f, 0.0321f, 0.5208f},
                          0xFFFFFFFF, 0.22f, 0.88f);
    const std::pair<const char*, float> knobs[] = {{"sub", 0.3991f}, {"range", 0.4993f}, {"drive", 0.5987f}, {"tight", 0.698f}};
    for (const auto& [key, x] : knobs)
    {
        // Neither rotary nor wetDry takes a picture, so it is assigned to the local knob before
        // the push. The mix knob below needs the same two steps and the same style to match its
        // neighbours.
        auto knob = rotary(x, 0.4947f, 0.152f, key, 4);
        knob.image = picture(MI::fpthiccthong_png);
        spec.knobs.push_back(knob);
    }
    auto mix = wetDry(0.7975f, 0.4947f, 0.152f, 4);
    mix.image = picture(MI::fpthiccthong_png);
    spec.knobs.push_back(mix);
    return spec;
}
} // namespace ovra::ui::faceplatespecs
