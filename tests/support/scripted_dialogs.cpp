/*
 * Answers the window's dialogs from queues that the test fills and records every request. Each
 * method first records what was asked, then takes the front answer of its own queue. When that
 * queue is empty, it reports a test failure and gives the answer of a cancelling user. queue
 * appends an action's answers behind those still waiting.
 */
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace {

// The next scripted answer; the caller has checked that there is one.
template <typename Answer>
Answer takeAnswer(std::deque<Answer>& answers)
{
    // The answer is moved out before pop_front, which destroys the front element.
    Answer answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

}  // namespace

QMessageBox::StandardButton ScriptedDialogs::messageBox(const MessageBoxRequest& request)
{
    // The request is recorded before the queue is checked, so an unexpected box still shows up in
    // messages.
    messages.push_back(request);
    if (!messageAnswers.empty())
        return takeAnswer(messageAnswers);
    ADD_FAILURE() << "unexpected message box \"" << request.title.toStdString() << "\": "
                  << request.text.toStdString();
    return request.defaultButton;
}

std::optional<TColor> ScriptedDialogs::chooseColor(TColor preset)
{
    colorPresets.push_back(preset);
    if (!colorAnswers.empty())
        return takeAnswer(colorAnswers);
    ADD_FAILURE() << "unexpected colour dialog";
    return std::nullopt;
}

std::optional<QString> ScriptedDialogs::chooseSaveFile(const QString& presetPath, const QStringList& filters)
{
    saveRequests.push_back({presetPath, filters});
    if (!saveAnswers.empty())
        return takeAnswer(saveAnswers);
    ADD_FAILURE() << "unexpected save dialog";
    return std::nullopt;
}

std::optional<QString> ScriptedDialogs::chooseFile(const FileDialogRequest& request)
{
    fileRequests.push_back(request);
    if (!fileAnswers.empty())
        return takeAnswer(fileAnswers);
    ADD_FAILURE() << "unexpected file dialog \"" << request.title.toStdString() << '"';
    return std::nullopt;
}

std::optional<PictureFileChoice> ScriptedDialogs::choosePictureFile(const FileDialogRequest& request,
                                                                    PictureDimensions offered)
{
    offeredSizes.push_back(offered);
    // The file part goes through chooseFile, so it is listed in fileRequests and uses fileAnswers.
    // A cancelled file returns before any size answer is used.
    const std::optional<QString> path = chooseFile(request);
    if (!path)
        return std::nullopt;
    // A size answer is used only when a file was chosen; otherwise the offered size is kept.
    return PictureFileChoice{*path, sizeAnswers.empty() ? offered : takeAnswer(sizeAnswers)};
}

void ScriptedDialogs::queue(const DialogAnswers& answers)
{
    // Answers go to the back, so those from earlier queue calls are used first.
    messageAnswers.insert(messageAnswers.end(), answers.messages.begin(), answers.messages.end());
    colorAnswers.insert(colorAnswers.end(), answers.colors.begin(), answers.colors.end());
    saveAnswers.insert(saveAnswers.end(), answers.saves.begin(), answers.saves.end());
    fileAnswers.insert(fileAnswers.end(), answers.files.begin(), answers.files.end());
}
