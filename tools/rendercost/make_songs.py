#!/usr/bin/env python3
"""Writes the comparison renderer's songs for render_cost.sh: light and dense, 10 and 40 s.

They are the songs bench/processor/RenderCostBench.cpp renders: 120 bpm, 4/4, each instrument
one drum sample of the GMRockKit kit (the same files, in the same order), the same hits at
velocity 0.8, no humanising, no effects.
    light: kick on one and three, snare on two and four, closed hat on the eighths (the last
           one open);
    dense: 32 instruments, four of them on every sixteenth.
Run it from anywhere; the .h2song files land beside it.
"""
import os

SAMPLES = [
    "Kick-Hard", "Snare-Hard", "HatClosed-Hard", "HatOpen-Hard", "Tom1-Hard", "Tom2-Hard",
    "TomFloor-Hard", "Crash-Hard", "Ride-Hard", "Bell-Hard", "Cowbell-Hard", "SideStick-Hard",
    "SnareRimshot-Hard", "Splash-Hard", "HatPedal-Hard", "HatSemiOpen-Hard", "Kick-Med", "Snare-Med",
    "HatClosed-Med", "HatOpen-Med", "Tom1-Med", "Tom2-Med", "TomFloor-Med", "Crash-Med",
    "Ride-Med", "Bell-Med", "Cowbell-Med", "SideStick-Med", "SnareRimshot-Med", "Splash-Med",
    "HatPedal-Med", "HatSemiOpen-Med",
]
TICKS_PER_BAR = 192
STEP = TICKS_PER_BAR // 16


def bar_hits(dense):
    """(position, instrument) of one bar."""
    hits = []
    for step in range(16):
        pos = step * STEP
        if dense:
            hits += [(pos, (step * 4 + k) % 32) for k in range(4)]
            continue
        if step % 2 == 0:
            hits.append((pos, 3 if step == 14 else 2))
        if step in (0, 8):
            hits.append((pos, 0))
        if step in (4, 12):
            hits.append((pos, 1))
    return hits


def instrument(index, sample):
    return f"""  <instrument>
   <id>{index}</id>
   <name>{sample}</name>
   <drumkit>GMRockKit</drumkit>
   <drumkitLookup>2</drumkitLookup>
   <volume>1</volume>
   <isMuted>false</isMuted>
   <isSoloed>false</isSoloed>
   <pan>0</pan>
   <gain>1</gain>
   <applyVelocity>true</applyVelocity>
   <filterActive>false</filterActive>
   <filterCutoff>1</filterCutoff>
   <filterResonance>0</filterResonance>
   <FX1Level>0</FX1Level>
   <FX2Level>0</FX2Level>
   <FX3Level>0</FX3Level>
   <FX4Level>0</FX4Level>
   <Attack>0</Attack>
   <Decay>0</Decay>
   <Sustain>1</Sustain>
   <Release>1000</Release>
   <pitchOffset>0</pitchOffset>
   <randomPitchFactor>0</randomPitchFactor>
   <muteGroup>-1</muteGroup>
   <isStopNote>false</isStopNote>
   <sampleSelectionAlgo>VELOCITY</sampleSelectionAlgo>
   <midiOutChannel>-1</midiOutChannel>
   <midiOutNote>{36 + index}</midiOutNote>
   <isHihat>-1</isHihat>
   <lower_cc>0</lower_cc>
   <higher_cc>127</higher_cc>
   <instrumentComponent>
    <component_id>0</component_id>
    <gain>1</gain>
    <layer>
     <filename>{sample}.wav</filename>
     <ismodified>false</ismodified>
     <smode>forward</smode>
     <startframe>0</startframe>
     <loopframe>0</loopframe>
     <loops>0</loops>
     <endframe>0</endframe>
     <userubber>0</userubber>
     <rubberdivider>1</rubberdivider>
     <rubberCsettings>4</rubberCsettings>
     <rubberPitch>1</rubberPitch>
     <min>0</min>
     <max>1</max>
     <gain>1</gain>
     <pitch>0</pitch>
    </layer>
   </instrumentComponent>
  </instrument>
"""


def note(position, inst):
    return f"""    <note>
     <position>{position}</position>
     <leadlag>0</leadlag>
     <velocity>0.8</velocity>
     <pan>0</pan>
     <pitch>0</pitch>
     <probability>1</probability>
     <key>C0</key>
     <length>-1</length>
     <instrument>{inst}</instrument>
     <note_off>false</note_off>
    </note>
"""


def song(dense, seconds):
    count = 32 if dense else 4
    bars = seconds // 2
    name = ("dense" if dense else "light") + f"-{seconds}s"
    out = [f"""<?xml version="1.0" encoding="UTF-8"?>
<song>
 <version>1.2.0</version>
 <bpm>120</bpm>
 <volume>1</volume>
 <metronomeVolume>0</metronomeVolume>
 <name>{name}</name>
 <author></author>
 <notes></notes>
 <license></license>
 <loopEnabled>false</loopEnabled>
 <patternModeMode>true</patternModeMode>
 <playbackTrackFilename></playbackTrackFilename>
 <playbackTrackEnabled>false</playbackTrackEnabled>
 <playbackTrackVolume>0</playbackTrackVolume>
 <action_mode>0</action_mode>
 <mode>song</mode>
 <pan_law_type>RATIO_STRAIGHT_POLYGONAL</pan_law_type>
 <pan_law_k_norm>1.33333</pan_law_k_norm>
 <humanize_time>0</humanize_time>
 <humanize_velocity>0</humanize_velocity>
 <swing_factor>0</swing_factor>
 <componentList>
  <drumkitComponent>
   <id>0</id>
   <name>Main</name>
   <volume>1</volume>
  </drumkitComponent>
 </componentList>
 <instrumentList>
"""]
    out += [instrument(i, SAMPLES[i]) for i in range(count)]
    out.append(""" </instrumentList>
 <patternList>
  <pattern>
   <name>bar</name>
   <category></category>
   <size>192</size>
   <denominator>4</denominator>
   <info></info>
   <noteList>
""")
    out += [note(p, i) for p, i in bar_hits(dense)]
    out.append("""   </noteList>
  </pattern>
 </patternList>
 <virtualPatternList>
 </virtualPatternList>
 <patternSequence>
""")
    out += ["  <group>\n   <patternID>bar</patternID>\n  </group>\n"] * bars
    out.append(""" </patternSequence>
 <ladspa>
 </ladspa>
 <timeline>
  <virtualPatternList>
  </virtualPatternList>
 </timeline>
</song>
""")
    return name, "".join(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for dense in (False, True):
        for seconds in (10, 40):
            name, text = song(dense, seconds)
            with open(os.path.join(here, name + ".h2song"), "w", encoding="utf-8") as f:
                f.write(text)


if __name__ == "__main__":
    main()
