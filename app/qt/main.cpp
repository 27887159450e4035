#include <QApplication>

#include <string>
#include <vector>

#include "app/qt/QtProgram.h"
#include "wizard/SilentSetup.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The toolkit starts only for the window: a silent run needs no display and loads no GUI plugin.
    return keplo::wizard::RunSetup(args, [&argc, argv](const keplo::wizard::SetupOptions& options) {
        QApplication application(argc, argv);
        return keplo::app::RunQtSetupProgram(options);
    });
}
