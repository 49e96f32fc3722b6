// The front plates of the built-in effects: where each plate's knobs, faders, switch, needle and
// chips sit (fractions of the face picture) and which parameter each control drives.
#include "ui/effects/rack/FaceplateSpecs.h"

#include "effects/EffectType.h"

namespace ovra::ui
{
namespace faceplatespecs
{
// Specs keep the address, not a copy, so they rely on MachineAssets holding its images in place
// for as long as the plates are used.
const juce::Image* picture(MachineImage slot)
{
    return &MachineAssets::image(slot);
}

// Sets what the plates have in common: the two faces, the bypass switch, and the colour, pointer
// and turning range of the knobs. Knobs, meter and chips are added by the caller, and what is not
// set keeps the defaults of FaceplateSpec.
FaceplateSpec plate(MachineImage active, MachineImage bypassed, juce::Rectangle<float> bypassArea, uint32_t knobColour,
                    float pointerInner, float pointerOuter, float halfAngle)
{
    FaceplateSpec spec;
    spec.faceActive = picture(active);
    spec.faceBypassed = picture(bypassed);
    spec.bypassArea = bypassArea;
    spec.knobColour = knobColour;
    spec.pointerInner = pointerInner;
    spec.pointerOuter = pointerOuter;
    spec.defaultHalfAngle = halfAngle;
    return spec;
}

// A turning knob with its centre and radius, driving the parameter named by `key`. Role, angles
// and image stay at their defaults unless the caller changes them afterwards.
FaceplateKnobSpec rotary(float x, float y, float radius, const juce::String& key, int style)
{
    FaceplateKnobSpec knob;
    knob.x = x;
    knob.y = y;
    knob.radius = radius;
    knob.key = key;
    knob.style = style;
    return knob;
}

// A knob without a parameter key; role 1 marks it as the wet/dry control.
FaceplateKnobSpec wetDry(float x, float y, float radius, int style)
{
    auto knob = rotary(x, y, radius, {}, style);
    knob.role = 1;
    return knob;
}

// A fader uses style 3 and has a travel from top to bottom instead of a y and a radius. It gets
// its role from the caller, so the same helper makes parameter faders and, with role 1 and no key,
// a wet/dry one.
FaceplateKnobSpec fader(float x, float top, float bottom, float cap, const juce::String& key,
                        const juce::Image* capImage, int role)
{
    FaceplateKnobSpec knob;
    knob.x = x;
    knob.key = key;
    knob.role = role;
    knob.style = 3;
    knob.image = capImage;
    knob.faderTop = top;
    knob.faderBottom = bottom;
    knob.faderCapHeight = cap;
    return knob;
}

// For plates whose knobs differ in height or radius; addRow() is the shorter form for knobs on one
// line. Knobs are stored in the order listed, and the style goes to the wet/dry knob as well.
void addKnobs(FaceplateSpec& spec, std::initializer_list<PlacedKnob> knobs, int style)
{
    for (const auto& knob : knobs)
        spec.knobs.push_back(juce::String(knob.key).isEmpty()
                                 ? wetDry(knob.x, knob.y, knob.radius, style)
                                 : rotary(knob.x, knob.y, knob.radius, knob.key, style));
}
} // namespace faceplatespecs

namespace
{
using namespace faceplatespecs;
using MI = MachineImage;

// Knobs on one line: keys at their x, one y and radius; an empty key is the wet/dry knob.
void addRow(FaceplateSpec& spec, float y, float radius, std::initializer_list<std::pair<const char*, float>> knobs,
            int style = 0)
{
    // The pairs carry only key and x, so the same y and radius are used for the whole row.
    for (const auto& [key, x] : knobs)
        spec.knobs.push_back(juce::String(key).isEmpty() ? wetDry(x, y, radius, style) : rotary(x, y, radius, key, style));
}

// Style 2 goes together with a picture of the knob itself, in place of one drawn from the plate's
// colour. An empty key gives the wet/dry knob here too.
FaceplateKnobSpec picturedKnob(float x, float y, float radius, const juce::String& key, MI image)
{
    auto knob = key.isEmpty() ? wetDry(x, y, radius, 2) : rotary(x, y, radius, key, 2);
    knob.image = picture(image);
    return knob;
}

FaceplateSpec gain()
{
    // The switch area is x, y, width and height as fractions of the face: on a face 1000 pixels
    // wide it spans about 861 to 904. This plate has a single knob and no wet/dry control.
    auto spec = plate(MI::fpgainactive_jpg, MI::fpgainbypassed_jpg, {0.8609f, 0.1389f, 0.0435f, 0.5671f}, 0xFFFFFFFF,
                      0.3f, 0.92f);
    spec.knobs.push_back(rotary(0.7334f, 0.5208f, 0.1753f, "gain"));
    return spec;
}

FaceplateSpec stereoWidth()
{
    auto spec = plate(MI::fpstereowidthactive_jpg, MI::fpstereowidthbypassed_jpg, {0.118f, 0.7f, 0.045f, 0.15f},
                      0xFFFFFFFF, 0.25f, 0.8f);
    // Both knobs share the line at 0.55 and the radius 0.19; the one without a key is the wet/dry
    // knob.
    addRow(spec, 0.55f, 0.19f, {{"width", 0.5567f}, {"", 0.7705f}});
    return spec;
}

FaceplateSpec saturation()
{
    auto spec = plate(MI::fpsaturationactive_jpg, MI::fpsaturationbypassed_jpg, {0.813f, 0.347f, 0.083f, 0.301f},
                      0xFFFFFFFF, 0.25f, 0.8f);
    // Each of the three knobs has its own picture and radius, so they are added one at a time
    // instead of through a row.
    spec.knobs.push_back(picturedKnob(0.3443f, 0.4915f, 0.2172f, "drive", MI::fpsaturationknobdrive_png));
    spec.knobs.push_back(picturedKnob(0.5144f, 0.4895f, 0.217f, "output", MI::fpsaturationknoboutput_png));
    spec.knobs.push_back(picturedKnob(0.6754f, 0.5013f, 0.1656f, {}, MI::fpsaturationknobdrywet_png));
    return spec;
}

FaceplateSpec bitCrush()
{
    auto spec = plate(MI::fpbitcrushactive_jpg, MI::fpbitcrushbypassed_jpg, {0.866f, 0.27f, 0.096f, 0.39f},
                      0xFFFFFFFF, 0.3f, 0.85f);
    // The two knobs differ in radius, which a row cannot express, so each is placed in full.
    addKnobs(spec, {{0.4693f, 0.4986f, 0.25f, "bits"}, {0.7112f, 0.4983f, 0.2205f, ""}});
    return spec;
}

FaceplateSpec sampleRateReduce()
{
    auto spec = plate(MI::fpsamplerateactive_jpg, MI::fpsampleratebypassed_jpg, {0.8752f, 0.2257f, 0.0336f, 0.4224f},
                      0xFFFFFFFF, 0.3f, 0.92f);
    // The wet/dry knob is clearly smaller than the main one, 0.14 against 0.2138, and sits
    // slightly lower.
    addKnobs(spec, {{0.5941f, 0.4823f, 0.2138f, "downsample"}, {0.7687f, 0.4914f, 0.14f, ""}});
    return spec;
}

FaceplateSpec compressor()
{
    auto spec = plate(MI::fpqorx160active_jpg, MI::fpqorx160bypassed_jpg, {0.245f, 0.2f, 0.06f, 0.46f}, 0xFF1A1A1A,
                      0.0f, 0.95f);
    addKnobs(spec, {{0.3481f, 0.548f, 0.135f, "threshold"},
                    {0.4846f, 0.546f, 0.135f, "ratio"},
                    {0.6024f, 0.553f, 0.135f, "output"},
                    {0.8772f, 0.55f, 0.135f, ""}});
    // The spec stores only a pointer to the meter, so the meter must outlive this function; a
    // plain local would leave the pointer dangling. It is filled once, on the first call.
    static const FaceplateVuSpec meter = []
    {
        FaceplateVuSpec vu;
        vu.needle = picture(MI::fpqorx160vuneedle_png);
        vu.pivotX = 0.735f;
        vu.pivotY = 0.746f;
        vu.needlePivotX = 0.95f;
        vu.needlePivotY = 0.975f;
        vu.length = 0.35f;
        // The needle's ends are given in radians, about -7 and 96 degrees, and belong to -40 and
        // 20 dB: a swing of some 103 degrees for 60 dB.
        vu.angleLow = -0.12217f;
        vu.angleHigh = 1.67552f;
        vu.dbLow = -40.0f;
        vu.dbHigh = 20.0f;
        return vu;
    }();
    spec.vuMeter = &meter;
    return spec;
}

FaceplateSpec limiter()
{
    auto spec = plate(MI::fplimiteractive_jpg, MI::fplimiterbypassed_jpg, {0.9f, 0.32f, 0.055f, 0.34f}, 0xFFE8E6DF,
                      0.14f, 0.75f);
    // Four knobs on one line, the last being wet/dry. The final argument gives them style 1
    // instead of the row's default 0.
    addRow(spec, 0.524f, 0.22f, {{"ceiling", 0.354f}, {"attack", 0.5f}, {"release", 0.645f}, {"", 0.791f}}, 1);
    return spec;
}

FaceplateSpec gate()
{
    auto spec = plate(MI::fpgateactive_jpg, MI::fpgatebypassed_jpg, {0.8926f, 0.1852f, 0.0596f, 0.5856f}, 0xFFFFFFFF,
                      0.3f, 0.92f);
    // The five knobs all drive parameters; this plate has no wet/dry knob.
    addRow(spec, 0.4863f, 0.111f,
           {{"threshold", 0.3151f}, {"attack", 0.4038f}, {"hold", 0.4918f}, {"release", 0.579f}, {"range", 0.6662f}});
    // Place of the chip for the sidechain source. Plates that leave this area unset keep the
    // default, so it is set for the gate and the ducker, not for the compressor.
    spec.sidechainArea = {0.7415f, 0.3275f, 0.1188f, 0.1436f};
    return spec;
}

FaceplateSpec ducker()
{
    auto spec = plate(MI::fpduckeractive_jpg, MI::fpduckerbypassed_jpg, {0.838f, 0.66f, 0.07f, 0.27f}, 0xFFFFFFFF,
                      0.0f, 0.58f);
    // The radius is the same for all four, but their heights differ slightly to match the face, so
    // addRow() would not do.
    addKnobs(spec, {{0.2944f, 0.5127f, 0.197f, "threshold"},
                    {0.4217f, 0.5046f, 0.197f, "ratio"},
                    {0.5605f, 0.5116f, 0.197f, "attack"},
                    {0.7121f, 0.4977f, 0.197f, "release"}});
    // The chip sits above the bypass switch: it ends at about 0.425 of the height and the switch
    // starts at 0.66.
    spec.sidechainArea = {0.8355f, 0.2419f, 0.1183f, 0.1829f};
    return spec;
}

FaceplateSpec chorus()
{
    // The knob colour is ARGB with an alpha of D0, so it is drawn at about 82 per cent opacity,
    // unlike the full FF of the flanger and phaser.
    auto spec = plate(MI::fpchorusactive_jpg, MI::fpchorusbypassed_jpg, {0.9075f, 0.2199f, 0.0248f, 0.4919f},
                      0xD0EFE4CC, 0.0f, 0.98f);
    addKnobs(spec, {{0.3498f, 0.5143f, 0.1121f, "rate"},
                    {0.4485f, 0.514f, 0.1121f, "sync"},
                    {0.5477f, 0.5143f, 0.1121f, "depth"},
                    {0.6423f, 0.5144f, 0.1121f, "delay"},
                    {0.7402f, 0.5146f, 0.1121f, "feedback"},
                    {0.8378f, 0.5141f, 0.1121f, ""}});
    return spec;
}

FaceplateSpec flanger()
{
    auto spec = plate(MI::fpflangeractive_jpg, MI::fpflangerbypassed_jpg, {0.9054f, 0.1852f, 0.0393f, 0.5092f},
                      0xFF3B2414, 0.3f, 0.88f);
    // Six knobs with the same keys and order as the chorus, but exactly on one line.
    addRow(spec, 0.4919f, 0.108f,
           {{"rate", 0.3833f}, {"sync", 0.4751f}, {"depth", 0.5695f}, {"delay", 0.661f}, {"feedback", 0.7537f},
            {"", 0.8467f}});
    return spec;
}

FaceplateSpec phaser()
{
    // The bypass switch is at the left edge, before the knobs, so the first knob starts only at
    // 0.18.
    auto spec = plate(MI::fpphaseractive_jpg, MI::fpphaserbypassed_jpg, {0.04f, 0.38f, 0.052f, 0.34f}, 0xFFFFFFFF,
                      0.3f, 0.95f);
    // "sync" stands before "rate" on this face, the other way round from the chorus, flanger and
    // tremolo. The key must go with the position, or a knob would drive its neighbour's parameter.
    addKnobs(spec, {{0.1807f, 0.5336f, 0.1331f, "sync"},
                    {0.3065f, 0.5278f, 0.1331f, "rate"},
                    {0.4027f, 0.5312f, 0.1331f, "depth"},
                    {0.4992f, 0.5324f, 0.1331f, "feedback"},
                    {0.5964f, 0.5336f, 0.1331f, "centre"},
                    {0.6958f, 0.5336f, 0.1331f, "stages"},
                    {0.8233f, 0.5336f, 0.1331f, ""}});
    return spec;
}

FaceplateSpec tremolo()
{
    auto spec = plate(MI::fptremoloactive_jpg, MI::fptremolobypassed_jpg, {0.924f, 0.1505f, 0.0435f, 0.5497f},
                      0xFF1E1E1E, 0.3f, 0.8f);
    // Knobs are listed from left to right with their keys, ending with wet/dry; the heights differ
    // by less than half a per cent of the face.
    addKnobs(spec, {{0.3529f, 0.5122f, 0.162f, "rate"},
                    {0.4545f, 0.5116f, 0.162f, "sync"},
                    {0.5563f, 0.5116f, 0.162f, "depth"},
                    {0.654f, 0.5093f, 0.162f, "shape"},
                    {0.7552f, 0.5081f, 0.162f, "stereo"},
                    {0.8552f, 0.5093f, 0.162f, ""}});
    return spec;
}

FaceplateSpec stutter()
{
    auto spec = plate(MI::fpstutteractive_jpg, MI::fpstutterbypassed_jpg, {0.935f, 0.43f, 0.05f, 0.29f}, 0xFFFFFFFF,
                      0.0f, 0.62f);
    // The row's line at 0.525 and radius 0.16 hold for all five knobs, the wet/dry one included.
    addRow(spec, 0.525f, 0.16f,
           {{"slice", 0.4329f}, {"repeats", 0.5339f}, {"smooth", 0.6374f}, {"seed", 0.7425f}, {"", 0.8477f}});
    return spec;
}

FaceplateSpec reverb()
{
    auto spec = plate(MI::fpreverbactive_jpg, MI::fpreverbbypassed_jpg, {0.795f, 0.665f, 0.09f, 0.25f}, 0xFFFFFFFF,
                      0.3f, 0.95f);
    addRow(spec, 0.5949f, 0.124f,
           {{"predelay", 0.2585f}, {"size", 0.3498f}, {"damping", 0.4421f}, {"lowCut", 0.5348f}, {"width", 0.6267f}});
    // This mix knob has role 2, so it is built with rotary() and an empty key; wetDry() or an
    // empty key in the row would give it role 1.
    auto mix = rotary(0.7198f, 0.5949f, 0.124f, {});
    mix.role = 2;
    spec.knobs.push_back(mix);
    // The chip at this place shows the enumerated parameter "ir". Area and key belong together:
    // the area says where the chip is, the key which parameter its menu sets.
    spec.choiceArea = {0.799f, 0.292f, 0.136f, 0.177f};
    spec.choiceParamKey = "ir";
    return spec;
}

FaceplateSpec vinyl()
{
    auto spec = plate(MI::fpvinylactive_jpg, MI::fpvinylbypassed_jpg, {0.892f, 0.22f, 0.038f, 0.44f}, 0xFFFFFFFF,
                      0.25f, 0.8f);
    // Noise and crackle share one knob picture, turned by -2.3561945 radians, which is -135
    // degrees. The seed knob has a picture of its own and needs no offset.
    auto noise = picturedKnob(0.3403f, 0.5214f, 0.2f, "noise", MI::fpvinylknob_png);
    noise.angleOffset = -2.3561945f;
    auto crackle = picturedKnob(0.4646f, 0.5214f, 0.2f, "crackle", MI::fpvinylknob_png);
    crackle.angleOffset = -2.3561945f;
    spec.knobs.push_back(noise);
    spec.knobs.push_back(crackle);
    spec.knobs.push_back(fader(0.595f, 0.31f, 0.64f, 0.17f, "tone", picture(MI::fpvinylfader_png)));
    spec.knobs.push_back(picturedKnob(0.7219f, 0.5162f, 0.175f, "seed", MI::fpvinylseedknob_png));
    // The second fader has no key and role 1, so it is the wet/dry control; its travel and cap
    // match the tone fader's.
    spec.knobs.push_back(fader(0.835f, 0.31f, 0.64f, 0.17f, {}, picture(MI::fpvinylfader_png), 1));
    return spec;
}

FaceplateSpec tapeWobble()
{
    auto spec = plate(MI::fptapewobbleactive_jpg, MI::fptapewobblebypassed_jpg, {0.892f, 0.4f, 0.056f, 0.35f},
                      0xFF1A1A1A, 0.2f, 0.83f);
    // Seven knobs of one radius whose heights vary a little, hence the full positions; the last is
    // wet/dry.
    addKnobs(spec, {{0.3338f, 0.5856f, 0.115f, "wowRate"},
                    {0.411f, 0.5845f, 0.115f, "wowDepth"},
                    {0.4888f, 0.5856f, 0.115f, "flutterRate"},
                    {0.5683f, 0.5903f, 0.115f, "flutterDepth"},
                    {0.6575f, 0.5868f, 0.115f, "drift"},
                    {0.7477f, 0.5868f, 0.115f, "seed"},
                    {0.8377f, 0.5891f, 0.115f, ""}});
    return spec;
}

FaceplateSpec qor560()
{
    auto spec = plate(MI::fpqor560active_jpg, MI::fpqor560bypassed_jpg, {0.161f, 0.247f, 0.063f, 0.574f}, 0xFFFFFFFF,
                      0.25f, 0.8f);
    // One x for each of the eight bands, so the list and the loop's limit must change together.
    const float xs[] = {0.3157f, 0.4005f, 0.4862f, 0.5708f, 0.6553f, 0.7403f, 0.825f, 0.909f};
    // Band indexes start at 0 and keys at 1: index 3 sits at 0.5708, drives "band4" and is the one
    // with the red cap.
    for (int band = 0; band < 8; ++band)
        spec.knobs.push_back(fader(xs[band], 0.27f, 0.72f, 0.09f, "band" + juce::String(band + 1),
                                   picture(band == 3 ? MI::fpqor560faderred_png : MI::fpqor560fader_png)));
    auto mix = picturedKnob(0.0892f, 0.6f, 0.15f, {}, MI::fpqor560knob_png);
    // The mix knob does not use the plate's half angle. Its angles run from 4.712389 (270 degrees)
    // down to 0, and its drag direction is inverted along with them.
    mix.customAngles = true;
    mix.startAngle = 4.712389f;
    mix.endAngle = 0.0f;
    mix.invertDrag = true;
    spec.knobs.push_back(mix);
    return spec;
}

// Maps an effect type number to its plate. A type without a case gives a default spec with no
// faces or knobs, so faceplateSpecFor() turns away the mono maker and hosted plug-ins before they
// can reach one.
FaceplateSpec buildSpec(int type)
{
    switch (static_cast<EffectType>(type))
    {
        case EffectType::gain: return gain();
        case EffectType::stereoWidth: return stereoWidth();
        case EffectType::saturation: return saturation();
        case EffectType::bitCrush: return bitCrush();
        case EffectType::sampleRateReduce: return sampleRateReduce();
        case EffectType::graphicEq: return graphicEq();
        case EffectType::qorx160Compressor: return compressor();
        case EffectType::limiter: return limiter();
        case EffectType::gate: return gate();
        case EffectType::ducker: return ducker();
        case EffectType::chorus: return chorus();
        case EffectType::flanger: return flanger();
        case EffectType::phaser: return phaser();
        case EffectType::autoWah: return autoWah();
        case EffectType::tremolo: return tremolo();
        case EffectType::delay: return delay();
        case EffectType::stutter: return stutter();
        case EffectType::reverb: return reverb();
        case EffectType::vinyl: return vinyl();
        case EffectType::tapeWobble: return tapeWobble();
        case EffectType::qor560Eq: return qor560();
        case EffectType::filter: return filter();
        case EffectType::overCompensator: return overCompensator();
        case EffectType::trenShaper: return trenShaper();
        case EffectType::zavidevedo: return zavidevedo();
        case EffectType::zavoz: return zavoz();
        default: return {};
    }
}
} // namespace

// Returns the plate of a built-in effect, or null for numbers that are no effect type and for the
// two types without a plate here. The pointer stays valid until the program ends, so callers may
// keep it and must not delete it.
const FaceplateSpec* faceplateSpecFor(int effectType)
{
    // This test also guards the array index below, so it has to come before the lookup.
    if (!isEffectTypeNumber(effectType) || effectType == effectTypeNumber(EffectType::monoMaker) ||
        effectType == hostedPluginEffectType)
        return nullptr;
    // Every plate is built once, together, on the first request (under the one-time guard).
    struct Table
    {
        // One entry more than there are types, as numbering starts at 1: type n is found at
        // specs[n] and entry 0 stays a default spec.
        FaceplateSpec specs[numEffectTypes + 1];
        Table()
        {
            for (int type = 1; type <= numEffectTypes; ++type)
                specs[type] = buildSpec(type);
        }
    };
    // The first request builds all the plates and fetches their pictures, so it costs more than
    // later ones, which only index the table. C++ makes other threads wait until this is done.
    static const Table table;
    return &table.specs[effectType];
}
} // namespace ovra::ui
