/*
 * Turns message box requests into single comparable lines, naming icon and button enums through
 * Qt's meta-object. It also builds the requests expected for the completion box and for error
 * boxes.
 */
#include "support/message_boxes.h"

#include <QMetaEnum>

namespace {

// Looks the enum up on QMessageBox by name. Flag enums give their keys joined, plain ones give a
// single key. A value with no key falls back to its number.
std::string enumText(const char* enumName, int value)
{
    const QMetaObject& meta = QMessageBox::staticMetaObject;
    const QMetaEnum type = meta.enumerator(meta.indexOfEnumerator(enumName));
    const QByteArray keys = type.isFlag() ? type.valueToKeys(value) : QByteArray(type.valueToKey(value));
    return keys.isEmpty() ? std::to_string(value) : keys.toStdString();
}

}  // namespace

std::string DescribeBox(const MessageBoxRequest& box)
{
    QString text = box.text;
    // Line breaks are written out as markers, so the text stays on one line and CR versus LF
    // differences are visible.
    text.replace(QLatin1Char('\r'), QStringLiteral("<CR>")).replace(QLatin1Char('\n'), QStringLiteral("<LF>"));
    std::string described = "[" + box.title.toStdString() + "] \"" + text.toStdString() + "\" icon " +
                            enumText("Icon", box.icon) + ", buttons " +
                            enumText("StandardButtons", box.buttons.toInt()) + ", default " +
                            enumText("StandardButtons", box.defaultButton);
    // Custom button words are appended in the order buttonTexts holds them.
    for (const auto& [button, words] : box.buttonTexts)
        described += ", " + enumText("StandardButtons", button) + " reads \"" + words.toStdString() + '"';
    return described;
}

std::vector<std::string> DescribeBoxes(const std::vector<MessageBoxRequest>& boxes)
{
    std::vector<std::string> described;
    for (const MessageBoxRequest& box : boxes)
        described.push_back(DescribeBox(box));
    return described;
}

MessageBoxRequest OperationCompleteBox()
{
    return {QStringLiteral("Operation complete!"), QStringLiteral("System Result"), QMessageBox::Information,
            QMessageBox::Ok, QMessageBox::Ok};
}

MessageBoxRequest ErrorBox(const QString& message)
{
    // Every error gets the same fixed title, a critical icon and a single default OK button.
    return {message, QStringLiteral("Veltrane V1.0"), QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok};
}
