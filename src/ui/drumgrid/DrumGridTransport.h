#pragma once

#include "ui/drumgrid/DrumGridEditorServices.h"

namespace ovra::ui::drumgrid
{
// The transport as the grid reads and presses it, over the editor's services: the owner's hooks
// where it gives them (a host's transport), the internal transport otherwise. Play stops a
// running transport (ending a recording first) or starts it from the top; record starts or ends
// a recording. No window; every read tolerates missing services.
class Transport
{
public:
    explicit Transport(const DrumGridEditorServices& services) noexcept
        : mServices(services)
    {
    }

    // Whether either transport is there to be read.
    bool known() const noexcept;
    bool playing() const;
    // The play position in quarters (0 without one).
    double position() const;
    // The tempo the grid plays at: an outside clock's while one leads, else its own.
    double tempo() const;
    // The tempo of the project or transport, whether or not an outside clock leads.
    double ownTempo() const;
    bool recording() const;

    void pressPlay() const;
    void pressRecord() const;

private:
    const DrumGridEditorServices& mServices;
};
} // namespace ovra::ui::drumgrid
