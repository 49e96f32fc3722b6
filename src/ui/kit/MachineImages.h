#pragma once

// The machine's fixed images, one slot each, named after their embedded resources, in the
// order the assets load them. X(resource) for every slot.
#define OVRA_MACHINE_IMAGES(X)                                                                               \
    X(machineviewbackground_jpg)                                                                             \
    X(headerfooterbg_png)                                                                                    \
    X(bgtexture_png)                                                                                         \
    X(fadersbg_png)                                                                                          \
    X(topborder_png)                                                                                         \
    X(leftborder_png)                                                                                        \
    X(rightborder_png)                                                                                       \
    X(bottomborder_png)                                                                                      \
    X(display_png)                                                                                           \
    X(realisticlcd_png)                                                                                      \
    X(realisticlcdnoreflection_png)                                                                          \
    X(realisticlcdinverted_png)                                                                              \
    X(realisticlcdnoreflectioninverted_png)                                                                  \
    X(buttonnew_png)                                                                                         \
    X(buttonpressednew_png)                                                                                  \
    X(buttonrednew_png)                                                                                      \
    X(buttonredpressednew_png)                                                                               \
    X(pad_jpg)                                                                                               \
    X(songblockcap_png)                                                                                      \
    X(knob_png)                                                                                              \
    X(fadercap_png)                                                                                          \
    X(pianokeywhite_png)                                                                                     \
    X(pianokeyblack_png)                                                                                     \
    X(ledon_png)                                                                                             \
    X(ledoff_png)                                                                                            \
    X(settings_png)                                                                                          \
    X(helpbutton_png)                                                                                        \
    X(screw_png)                                                                                             \
    X(top_png)                                                                                               \
    X(space_png)                                                                                             \
    X(bottom_png)                                                                                            \
    X(tophover_png)                                                                                          \
    X(spacehover_png)                                                                                        \
    X(bottomhover_png)                                                                                       \
    X(topfilled_png)                                                                                         \
    X(spacefilled_png)                                                                                       \
    X(bottomfilled_png)                                                                                      \
    X(rackarrowup_png)                                                                                       \
    X(rackarrowdown_png)                                                                                     \
    X(rackremove_png)                                                                                        \
    X(fpstereowidthactive_jpg)                                                                               \
    X(fpstereowidthbypassed_jpg)                                                                             \
    X(fpqorx160active_jpg)                                                                                   \
    X(fpqorx160bypassed_jpg)                                                                                 \
    X(fpqorx160vuneedle_png)                                                                                 \
    X(fptapewobbleactive_jpg)                                                                                \
    X(fptapewobblebypassed_jpg)                                                                              \
    X(fpvinylactive_jpg)                                                                                     \
    X(fpvinylbypassed_jpg)                                                                                   \
    X(fpvinylknob_png)                                                                                       \
    X(fpvinylseedknob_png)                                                                                   \
    X(fpvinylfader_png)                                                                                      \
    X(fplimiteractive_jpg)                                                                                   \
    X(fplimiterbypassed_jpg)                                                                                 \
    X(fpduckeractive_jpg)                                                                                    \
    X(fpduckerbypassed_jpg)                                                                                  \
    X(fpstutteractive_jpg)                                                                                   \
    X(fpstutterbypassed_jpg)                                                                                 \
    X(fpreverbactive_jpg)                                                                                    \
    X(fpreverbbypassed_jpg)                                                                                  \
    X(fpphaseractive_jpg)                                                                                    \
    X(fpphaserbypassed_jpg)                                                                                  \
    X(fpbitcrushactive_jpg)                                                                                  \
    X(fpbitcrushbypassed_jpg)                                                                                \
    X(fpchorusactive_jpg)                                                                                    \
    X(fpchorusbypassed_jpg)                                                                                  \
    X(fpfilteractive_jpg)                                                                                    \
    X(fpfilterbypassed_jpg)                                                                                  \
    X(fpovercompensatoractive_jpg)                                                                           \
    X(fpovercompensatorbypassed_jpg)                                                                         \
    X(fptrenshaperactive_jpg)                                                                                \
    X(fptrenshaperbypassed_jpg)                                                                              \
    X(fpzavidevedoactive_jpg)                                                                                \
    X(fpzavidevedobypassed_jpg)                                                                              \
    X(fpthiccactive_jpg)                                                                                     \
    X(fpthiccbypassed_jpg)                                                                                   \
    X(fpthiccthong_png)                                                                                      \
    X(fpgateactive_jpg)                                                                                      \
    X(fpgatebypassed_jpg)                                                                                    \
    X(fptremoloactive_jpg)                                                                                   \
    X(fptremolobypassed_jpg)                                                                                 \
    X(fpflangeractive_jpg)                                                                                   \
    X(fpflangerbypassed_jpg)                                                                                 \
    X(fpgainactive_jpg)                                                                                      \
    X(fpgainbypassed_jpg)                                                                                    \
    X(fpsamplerateactive_jpg)                                                                                \
    X(fpsampleratebypassed_jpg)                                                                              \
    X(fpsaturationactive_jpg)                                                                                \
    X(fpsaturationbypassed_jpg)                                                                              \
    X(fpsaturationknobdrive_png)                                                                             \
    X(fpsaturationknoboutput_png)                                                                            \
    X(fpsaturationknobdrywet_png)                                                                            \
    X(fpdelaydigitalactive_jpg)                                                                              \
    X(fpdelaydigitalbypassed_jpg)                                                                            \
    X(fpdelaytapeactive_jpg)                                                                                 \
    X(fpdelaytapebypassed_jpg)                                                                               \
    X(fpdelaypingpongactive_jpg)                                                                             \
    X(fpdelaypingpongbypassed_jpg)                                                                           \
    X(fpautowahlfoactive_jpg)                                                                                \
    X(fpautowahlfobypassed_jpg)                                                                              \
    X(fpautowahenvactive_jpg)                                                                                \
    X(fpautowahenvbypassed_jpg)                                                                              \
    X(fpgraphiceqactive_jpg)                                                                                 \
    X(fpgraphiceqbypassed_jpg)                                                                               \
    X(fpgraphiceqfader_png)                                                                                  \
    X(fpqor560active_jpg)                                                                                    \
    X(fpqor560bypassed_jpg)                                                                                  \
    X(fpqor560fader_png)                                                                                     \
    X(fpqor560faderred_png)                                                                                  \
    X(fpqor560knob_png)                                                                                      \
    X(fpgenericactive_png)                                                                                   \
    X(fpgenericbypassed_png)                                                                                 \
    X(mixerleft_jpg)                                                                                         \
    X(mixerright_jpg)                                                                                        \
    X(mixermasterstrip_jpg)                                                                                  \
    X(mixerstrip_jpg)                                                                                        \
    X(mixerstripgroup_jpg)                                                                                   \
    X(mixermasterstripdark_jpg)                                                                              \
    X(mixerstripdark_jpg)                                                                                    \
    X(mixerstripgroupdark_jpg)                                                                               \
    X(mixerfadercap_png)                                                                                     \
    X(solomuteled_png)

// The pad action icons in MachineAssets::PadIcon order.
#define OVRA_PAD_ICONS(X)                                                                                    \
    X(Mute, mute_png)                                                                                        \
    X(Solo, solo_png)                                                                                        \
    X(Load, load_png)                                                                                        \
    X(Resample, resample_png)                                                                                \
    X(Normalize, normalize_png)                                                                              \
    X(Reverse, reverse_png)                                                                                  \
    X(EditWaveform, editwaveform_png)                                                                        \
    X(Delete, delete_png)                                                                                    \
    X(Rename, rename_png)

// The wave icons in MachineAssets::WaveIcon order.
#define OVRA_WAVE_ICONS(X)                                                                                   \
    X(Add, add_png)                                                                                          \
    X(Remove, remove_png)                                                                                    \
    X(Play, play_png)                                                                                        \
    X(Stop, stop_png)                                                                                        \
    X(Undo, undo_png)                                                                                        \
    X(Redo, redo_png)                                                                                        \
    X(Zoom, zoom_png)                                                                                        \
    X(Unzoom, unzoom_png)                                                                                    \
    X(Fit, fit_png)                                                                                          \
    X(AutoChop, autochop_png)                                                                                \
    X(Trim, trim_png)                                                                                        \
    X(Silence, silence_png)                                                                                  \
    X(Snap, snap_png)                                                                                        \
    X(Export, export_png)                                                                                    \
    X(SwitchDrum, switchdrum_png)                                                                            \
    X(SwitchPiano, switchpiano_png)                                                                          \
    X(Normalize, normalize_png)                                                                              \
    X(Reverse, reverse_png)                                                                                  \
    X(Stretch, stretch_png)                                                                                  \
    X(Select, select_png)                                                                                    \
    X(Cut, cut_png)                                                                                          \
    X(Copy, copy_png)                                                                                        \
    X(Paste, paste_png)                                                                                      \
    X(FinePitch, finepitch_png)                                                                              \
    X(Loop, loop_png)

// The typefaces behind the font getters: X(getter, resource, fallback family, fallback style).
#define OVRA_MACHINE_TYPEFACES(X)                                                                            \
    X(kirtFont, TSKirtBold_ttf, "Arial", "Bold")                                                             \
    X(bebasFont, BebasNeueRegular_ttf, "Arial", "Bold")                                                      \
    X(boldFont, EuropaGroteskSHBolCon_ttf, "Arial", "Bold")                                                  \
    X(regularFont, EuropaGroteskSHCon_ttf, "Arial", "Regular")                                               \
    X(tekoFont, tekosemibold_ttf, "Arial", "Regular")                                                        \
    X(monoFont, Graph35pix_ttf, "Courier New", "Regular")                                                    \
    X(lcdFont, unscii8_ttf, "Courier New", "Regular")                                                        \
    X(timegoingFont, Timegoing_ttf, "Arial", "Regular")
