#pragma once

#include <string_view>
#include <vector>

#include "SqlLexer.h"
#include "Statement.h"

namespace keplo::sqlengine {

/// Parses a whole batch before anything runs. Statements are separated by ";" or simply by the next
/// statement's leading keyword (CREATE, EXEC, EXECUTE, SELECT). Anything else throws SqlError 102
/// (or the lexer's 105/113), rejecting the batch as a whole.
class SqlParser {
  public:
    static std::vector<Statement> Parse(std::string_view sql);

  private:
    explicit SqlParser(std::vector<SqlToken> tokens) : tokens_(std::move(tokens)) {}

    std::vector<Statement> Batch();
    Statement OneStatement();
    CreateLoginStatement CreateLogin();
    void LoginOption(CreateLoginStatement& st);
    ExecStatement Exec();
    ProcArgument Argument();
    SelectStatement Select();
    std::vector<std::string> MultiPartName(std::string* text);

    const SqlToken& Peek() const { return tokens_[pos_]; }
    const SqlToken& Next();
    bool PeekKeyword(std::string_view keyword) const;
    bool AcceptSymbol(char c);
    void ExpectKeyword(std::string_view keyword);
    void ExpectSymbol(char c);
    std::string ExpectName();
    std::string ExpectString();
    bool ExpectOnOff();
    [[noreturn]] void Fail() const;

    std::vector<SqlToken> tokens_;
    std::size_t pos_ = 0;
};

}  // namespace keplo::sqlengine
