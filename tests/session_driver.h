#pragma once

#include "session_model.h"
#include "support/window_fixture.h"

#include <QTemporaryDir>

#include <cstdint>
#include <deque>
#include <map>
#include <ostream>
#include <string>
#include <memory>
#include <vector>

// Plays user actions on the real main window through mouse and keyboard
// events, answers its dialogs through the scripted seam, and after every
// action compares the window with the reference model: records, list,
// selection, controls, focus, flags, redraws, the three pictures and the
// files written. Closing the window starts a fresh one, as a new run would.
class SessionDriver : public WindowFixture {
protected:
    void SetUp() override;

    // Plays one action; false once the window and the model disagree.
    bool play(const SessionAction& action);
    // Plays `steps` random actions drawn from `seed` and stops at the first
    // disagreement, naming the seed and the step to replay. With `progress`,
    // reports every `progressInterval` steps there.
    void playRandomSession(std::uint32_t seed, int steps, std::ostream* progress = nullptr,
                           int progressInterval = 10000);

    const SessionModel& model() const { return *model_; }
    // How many windows the session has closed so far.
    int closedWindows() const { return closedWindows_; }

private:
    struct FocusStop {
        FocusTarget target;
        QWidget* control;
        const char* name;
    };

    void queueAnswers(const std::vector<ExpectedDialog>& expected);
    void compareDialogs(const std::vector<ExpectedDialog>& expected);
    void compareWindow();
    void compareFiles();
    void startModel();
    void startNewWindow();
    std::vector<FocusStop> focusStops() const;
    QWidget* expectedFocus() const;
    std::string controlName(const QWidget* control) const;

    QTemporaryDir folder_;
    std::unique_ptr<SessionModel> model_;
    std::map<QString, Picture> files_;
    std::size_t messagesSeen_ = 0;
    std::size_t colorsSeen_ = 0;
    std::size_t savesSeen_ = 0;
    int closedWindows_ = 0;
    std::deque<QString> history_;
};
