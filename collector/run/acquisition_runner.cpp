#include "collector/run/acquisition_runner.h"

#include <utility>

namespace collector {

RunHooks HooksOf(const RunWindow& window, RunHooks base) {
    RunHooks h = std::move(base);
    h.setPanel3 = window.panel3;
    h.panel3 = window.panel3Text;
    h.minimize = window.minimize;
    // The run's title texts: its progress, and the program's title at the
    // end, which the window's own reset gives.
    h.setTitle = [title = window.title, reset = window.resetTitle](const std::string& text) {
        if (text == MainTitle() && reset)
            reset();
        else if (title)
            title(text);
    };
    h.choose = [choices = window.choices](Choices& c) {
        if (!choices) return;
        const Choices now = choices();
        c.meetings = now.meetings;
        c.races = now.races;
        c.paddock = now.paddock;
    };
    return h;
}

bool AcquisitionRunner::Run(const RunRequest& request, const RunWindow& window) {
    RunHooks own = run_.Hooks();
    run_.Hooks() = HooksOf(window, own);
    last_ = run_.Run(request.mode);
    run_.Hooks() = std::move(own);
    return last_.signedIn;
}

}  // namespace collector
