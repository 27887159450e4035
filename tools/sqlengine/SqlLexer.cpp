/*
 * Turns a batch's text into a token list ending with an End token. Tokenize builds a lexer over
 * the caller's string view and calls Run. Run repeatedly lets SkipSpaceAndComments move pos_ past
 * blanks and comments, then lets the first remaining character choose Quoted, Word or a
 * one-character Symbol. Each of these leaves pos_ just past its token. A thrown SqlError abandons
 * the whole token list.
 */
#include "SqlLexer.h"

#include "SqlError.h"

namespace keplo::sqlengine {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
// Bytes of 0x80 and above count as letters, so a multi-byte UTF-8 sequence stays inside one word;
// "#" may also start a word.
bool IsWordStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '#' ||
           static_cast<unsigned char>(c) >= 0x80;  // letters of other scripts
}
bool IsWordPart(char c) {
    // "@" and "$" only continue a word; a leading "@" is routed to Word by Run instead.
    return IsWordStart(c) || IsDigit(c) || c == '@' || c == '$';
}

}  // namespace

std::vector<SqlToken> SqlLexer::Tokenize(std::string_view sql) {
    SqlLexer lexer(sql);
    lexer.Run();
    // The End sentinel with empty text is always last, so the parser can peek without bounds
    // checks.
    lexer.tokens_.push_back({SqlTokenKind::End, ""});
    return std::move(lexer.tokens_);
}

void SqlLexer::Run() {
    while (SkipSpaceAndComments()) {
        const char c = sql_[pos_];
        // At the end of input next is '\0', so a trailing N is read as an ordinary word.
        const char next = pos_ + 1 < sql_.size() ? sql_[pos_ + 1] : '\0';
        if (c == '\'') {
            Quoted(SqlTokenKind::String, '\'', pos_ + 1);
        } else if ((c == 'N' || c == 'n') && next == '\'') {
            // The N prefix is skipped and not recorded: N'abc' and 'abc' give the same String
            // token.
            Quoted(SqlTokenKind::String, '\'', pos_ + 2);
        } else if (c == '[') {
            Quoted(SqlTokenKind::QuotedName, ']', pos_ + 1);
        } else if (c == '"') {
            Quoted(SqlTokenKind::QuotedName, '"', pos_ + 1);
        } else if (IsWordStart(c) || c == '@' || IsDigit(c)) {
            Word();
        } else {
            // Multi-character operators are not combined: "<=" becomes two Symbol tokens.
            tokens_.push_back({SqlTokenKind::Symbol, std::string(1, c)});
            ++pos_;
        }
    }
}

// Skips blanks, "-- line" and "/* block */" comments (nested like the server's); false at the end.
bool SqlLexer::SkipSpaceAndComments() {
    while (pos_ < sql_.size()) {
        if (IsSpace(sql_[pos_])) {
            ++pos_;
        } else if (sql_.substr(pos_, 2) == "--") {
            const auto eol = sql_.find('\n', pos_);
            // A line comment with no newline runs to the end of the batch.
            pos_ = eol == std::string_view::npos ? sql_.size() : eol + 1;
        } else if (sql_.substr(pos_, 2) == "/*") {
            int depth = 0;
            do {
                if (pos_ + 1 >= sql_.size())
                    throw errors::MissingEndComment();
                if (sql_.substr(pos_, 2) == "/*") {
                    ++depth, pos_ += 2;
                } else if (sql_.substr(pos_, 2) == "*/") {
                    --depth, pos_ += 2;
                } else {
                    ++pos_;
                }
            } while (depth > 0);
        } else {
            return true;
        }
    }
    return false;
}

// A quoted string or name starting at textStart; a doubled closing character stands for itself.
void SqlLexer::Quoted(SqlTokenKind kind, char close, std::size_t textStart) {
    std::string text;
    std::size_t i = textStart;
    for (;;) {
        // The error quotes everything after the opening quote up to the end of the batch.
        if (i >= sql_.size())
            throw errors::UnclosedQuotation(std::string(sql_.substr(textStart)));
        if (sql_[i] == close) {
            // A doubled closing character is kept once and scanning goes on: 'it''s' gives it's.
            if (i + 1 < sql_.size() && sql_[i + 1] == close) {
                text += close;
                i += 2;
                continue;
            }
            break;
        }
        text += sql_[i++];
    }
    tokens_.push_back({kind, std::move(text)});
    // pos_ moves past the closing character.
    pos_ = i + 1;
}

void SqlLexer::Word() {
    const std::size_t start = pos_;
    // Numbers take digits only: "12.5" lexes as 12, ".", 5, and "12ab" as Number 12 then Word ab.
    const bool number = IsDigit(sql_[pos_]);
    ++pos_;
    while (pos_ < sql_.size() && (number ? IsDigit(sql_[pos_]) : IsWordPart(sql_[pos_])))
        ++pos_;
    // A Variable keeps its "@" in the text; "@@x" is one Variable because "@" is also a word part.
    const SqlTokenKind kind = number               ? SqlTokenKind::Number
                              : sql_[start] == '@' ? SqlTokenKind::Variable
                                                   : SqlTokenKind::Word;
    tokens_.push_back({kind, std::string(sql_.substr(start, pos_ - start))});
}

}  // namespace keplo::sqlengine
