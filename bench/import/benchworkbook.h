#pragma once

#include <string>

// Writes a question-bank workbook as a spreadsheet program would: a header row, then
// `rows` questions of Chinese prose in columns A to I, shared strings, deflated.
// Returns an empty text on success, the error otherwise.
std::string writeBenchWorkbook(const std::string &path, long rows);
