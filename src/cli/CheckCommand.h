#pragma once

#include <QByteArray>
#include <QStringList>

class CliOutput;

// harvelon-cli check: every stored deadline of a register that disagrees with the law, as text
// or JSON rows of 出願ID, 整理番号, 項目, 登録値, 計算値 and 理由.
class CheckCommand
{
public:
    // arguments: what follows "check". 0 nothing found, 1 something found or the register could
    // not be read, 2 a usage error.
    static int run(const QStringList &arguments, CliOutput &out);
    static QByteArray usage();
};
