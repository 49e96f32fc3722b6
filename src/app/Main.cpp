#include "app/StandaloneApp.h"

START_JUCE_APPLICATION(StandaloneApp)
