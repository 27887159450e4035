#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace keplo::sqlengine {

enum class SqlTokenKind {
    Word,        ///< identifier or keyword
    QuotedName,  ///< [name] or "name"
    String,      ///< 'text' or N'text', quotes undoubled
    Variable,    ///< @name
    Number,
    Symbol,  ///< any other single character: , ; = . ( ) and stray text
    End,
};

struct SqlToken {
    SqlTokenKind kind = SqlTokenKind::End;
    std::string text;
};

/// Splits a batch into tokens. Comments and white space are dropped. An unclosed quotation mark or
/// comment throws SqlError (105 or 113): the whole batch is then rejected before anything runs.
class SqlLexer {
  public:
    static std::vector<SqlToken> Tokenize(std::string_view sql);

  private:
    explicit SqlLexer(std::string_view sql) : sql_(sql) {}

    void Run();
    bool SkipSpaceAndComments();
    void Quoted(SqlTokenKind kind, char close, std::size_t textStart);
    void Word();

    std::string_view sql_;
    std::size_t pos_ = 0;
    std::vector<SqlToken> tokens_;
};

}  // namespace keplo::sqlengine
