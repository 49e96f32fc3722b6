#pragma once

#include "padedit/ResampleService.h"

namespace ovra
{
class EditHistory;

// Stands in for the waveform editor as the resample service's editor until the editor is
// built: resamples go into the processor's history, so no finished render is thrown away.
class ProcessorResampleEditor : public IResampleEditor
{
public:
    explicit ProcessorResampleEditor(EditHistory& history)
        : mHistory(history)
    {
    }

    EditHistory* editHistory() override { return &mHistory; }
    void padResampled(int) override {}

private:
    EditHistory& mHistory;
};
} // namespace ovra
