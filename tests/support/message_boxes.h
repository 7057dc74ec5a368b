#pragma once

#include "app/dialogs.h"

#include <string>
#include <vector>

// A message box as one line (title, text, icon, buttons, default, the
// buttons' own words), so tests
// compare whole boxes and a mismatch shows every field.
std::string DescribeBox(const MessageBoxRequest& box);
std::vector<std::string> DescribeBoxes(const std::vector<MessageBoxRequest>& boxes);

// The box of ReportDone, which the render commands and Save share.
MessageBoxRequest OperationCompleteBox();
// The application's error box for an error with this message.
MessageBoxRequest ErrorBox(const QString& message);
