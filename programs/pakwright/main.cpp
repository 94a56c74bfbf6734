// pakwright: the archive editor. With no argument it starts a new archive; with one it opens it;
// with an archive and a folder it packs the folder into a hak pak and ends, exit status 0 when
// every file went in, 1 otherwise.
#include "pakwright/frame.h"
#include "platform/prompter.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// A batch run shows no window: every message goes to standard error and is answered with the
// box's default.
class StandardErrorPrompter final : public qdv::forms::CPrompter {
public:
    qdv::forms::Answer Show(QWidget*, const QString& a_sText, const QString&, qdv::forms::Icon,
                            qdv::forms::Buttons a_buttons, qdv::forms::Answer a_default) override
    {
        std::fputs(a_sText.toLocal8Bit().constData(), stderr);
        if (!a_sText.endsWith(QLatin1Char('\n'))) {
            std::fputc('\n', stderr);
        }
        return a_buttons == qdv::forms::Buttons::kOk ? qdv::forms::Answer::kOk : a_default;
    }
    int Choose(QWidget* a_pOwner, const QString& a_sText, const QString& a_sCaption, qdv::forms::Icon a_icon,
               const QStringList&, int, int a_nEscape) override
    {
        Show(a_pOwner, a_sText, a_sCaption, a_icon, qdv::forms::Buttons::kOk, qdv::forms::Answer::kOk);
        return a_nEscape;
    }
    qdv::forms::FileAnswer OpenFiles(QWidget*, const qdv::forms::FileRequest&) override { return {}; }
    qdv::forms::FileAnswer SaveFile(QWidget*, const qdv::forms::FileRequest&) override { return {}; }
    QString ChooseFolder(QWidget*, const QString&, const QString&) override { return QString(); }
};

}  // namespace

int main(int argc, char** argv)
{
    // Two or more arguments make a batch run, which needs no display.
    if (argc >= 3) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    QApplication l_application(argc, argv);
    QStringList l_arguments = QApplication::arguments();
    qdv::pakwright::TFrameSetup l_setup;
    l_setup.sProgramName = l_arguments.isEmpty() ? QStringLiteral("pakwright")
                                                 : l_arguments.front().section(QLatin1Char('/'), -1);
    l_arguments.removeFirst();
    l_setup.arguments = l_arguments;

    StandardErrorPrompter l_standardError;
    std::unique_ptr<qdv::forms::ScopedPrompter> l_pBatchPrompter;
    if (l_arguments.size() >= 2) {
        l_pBatchPrompter = std::make_unique<qdv::forms::ScopedPrompter>(l_standardError);
    }
    try {
        qdv::pakwright::TfrmFrame l_frame(l_setup);
        if (l_frame.IsBatchRun()) {
            return l_frame.BatchExitCode();
        }
        l_frame.show();
        return l_application.exec();
    } catch (const std::exception& l_error) {
        std::fprintf(stderr, "pakwright: %s\n", l_error.what());
        return EXIT_FAILURE;
    }
}
