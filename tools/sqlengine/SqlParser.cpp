/*
 * Parses a batch into Statement values by recursive descent over the lexer's tokens. Parse
 * tokenizes first, so lexer errors come before any parsing; Batch then calls OneStatement until
 * End. That call dispatches on the leading keyword to CREATE LOGIN, EXEC or SELECT. pos_ indexes
 * the shared token vector, and every helper advances it only after checking a token that is not
 * End, so Peek never reads past the sentinel. Any mismatch calls Fail, which throws 102 naming the
 * token at pos_.
 */
#include "SqlParser.h"

#include "SqlError.h"
#include "platform/Text.h"

namespace keplo::sqlengine {
namespace {

// Exec uses this to treat a following statement keyword as the next statement rather than as an
// argument.
bool IsLeadingKeyword(const SqlToken& t) {
    if (t.kind != SqlTokenKind::Word)
        return false;
    for (const char* k : {"CREATE", "EXEC", "EXECUTE", "SELECT"}) {
        if (text::AsciiIEquals(t.text, k))
            return true;
    }
    return false;
}

}  // namespace

std::vector<Statement> SqlParser::Parse(std::string_view sql) {
    SqlParser parser(SqlLexer::Tokenize(sql));
    return parser.Batch();
}

std::vector<Statement> SqlParser::Batch() {
    std::vector<Statement> out;
    for (;;) {
        // Any run of semicolons is skipped, so ";;" and a trailing ";" add no statements.
        while (AcceptSymbol(';')) {
        }
        if (Peek().kind == SqlTokenKind::End)
            return out;
        // No separator is required: "SELECT a FROM b SELECT c FROM d" yields two statements
        // because the second starts wherever the first stopped.
        out.push_back(OneStatement());
    }
}

Statement SqlParser::OneStatement() {
    if (PeekKeyword("CREATE"))
        return CreateLogin();
    if (PeekKeyword("EXEC") || PeekKeyword("EXECUTE"))
        return Exec();
    if (PeekKeyword("SELECT"))
        return Select();
    // Any other leading token, such as DROP, is named in the syntax error.
    Fail();
}

// Only CREATE LOGIN is recognised; CREATE followed by any other word fails naming that word.
CreateLoginStatement SqlParser::CreateLogin() {
    ExpectKeyword("CREATE");
    ExpectKeyword("LOGIN");
    CreateLoginStatement st;
    st.name = ExpectName();
    ExpectKeyword("WITH");
    ExpectKeyword("PASSWORD");
    ExpectSymbol('=');
    // The password must be a String token; a bare word or a bracketed name fails.
    st.password = ExpectString();
    while (AcceptSymbol(','))
        LoginOption(st);
    return st;
}

void SqlParser::LoginOption(CreateLoginStatement& st) {
    const SqlToken& option = Peek();
    if (option.kind != SqlTokenKind::Word)
        Fail();
    const std::string key = text::AsciiUpper(option.text);
    // The key is checked before it is consumed, so Fail names the unknown option; repeated options
    // are accepted and the last one wins.
    if (key != "DEFAULT_DATABASE" && key != "DEFAULT_LANGUAGE" && key != "CHECK_POLICY" && key != "CHECK_EXPIRATION") {
        Fail();
    }
    Next();
    ExpectSymbol('=');
    if (key == "DEFAULT_DATABASE") {
        st.defaultDatabase = ExpectName();
    } else if (key == "DEFAULT_LANGUAGE") {
        st.defaultLanguage = ExpectName();
    } else if (key == "CHECK_POLICY") {
        st.checkPolicy = ExpectOnOff();
    } else {
        st.checkExpiration = ExpectOnOff();
    }
}

ExecStatement SqlParser::Exec() {
    Next();  // EXEC or EXECUTE
    ExecStatement st;
    // Only the last part is kept: EXEC master.dbo.p calls p.
    const auto parts = MultiPartName(nullptr);
    st.procedure = parts.back();
    const SqlToken& first = Peek();
    // With no arguments, only End, a statement keyword or ";" may follow; the ";" is left for
    // Batch to consume, and any other symbol fails.
    if (first.kind == SqlTokenKind::End || first.kind == SqlTokenKind::Symbol || IsLeadingKeyword(first)) {
        if (first.kind == SqlTokenKind::Symbol && first.text != ";")
            Fail();
        return st;
    }
    do {
        // Arguments continue while commas follow; whatever comes next must start a new statement
        // or Batch fails on it.
        st.args.push_back(Argument());
    } while (AcceptSymbol(','));
    return st;
}

// [@name =] value, where value is a string, a number, a bare word (taken as text), NULL or DEFAULT.
ProcArgument SqlParser::Argument() {
    ProcArgument arg;
    if (Peek().kind == SqlTokenKind::Variable) {
        arg.name = Next().text;
        ExpectSymbol('=');
    }
    // A minus sign is allowed only before a Number and is folded into its text: - 5 gives "-5".
    const bool negative = AcceptSymbol('-');
    const SqlToken& v = Peek();
    if (negative && v.kind != SqlTokenKind::Number)
        Fail();
    switch (v.kind) {
        case SqlTokenKind::String:
        case SqlTokenKind::QuotedName:
            // A bracketed or double-quoted name is accepted as a value too, as its bare text.
            arg.value = v.text;
            break;
        case SqlTokenKind::Number:
            arg.value = (negative ? "-" : "") + v.text;
            break;
        case SqlTokenKind::Word:
            // DEFAULT only sets isDefault, and NULL sets neither field; any other word becomes
            // text.
            if (text::AsciiIEquals(v.text, "DEFAULT")) {
                arg.isDefault = true;
            } else if (!text::AsciiIEquals(v.text, "NULL")) {
                arg.value = v.text;
            }
            break;
        default:
            Fail();
    }
    // The value token is consumed once here for every accepted kind.
    Next();
    return arg;
}

SelectStatement SqlParser::Select() {
    ExpectKeyword("SELECT");
    SelectStatement st;
    // Exactly one column: "SELECT a, b FROM t" fails near ",".
    st.column = ExpectName();
    ExpectKeyword("FROM");
    st.objectParts = MultiPartName(&st.objectText);
    return st;
}

// name[.name...] with empty parts allowed inside ("master..sysdatabases"); at most four parts.
std::vector<std::string> SqlParser::MultiPartName(std::string* text) {
    // Traced on "master..sysdatabases": the second dot adds an empty part, giving master, "",
    // sysdatabases, and the written text is rebuilt as typed; a trailing dot fails in ExpectName.
    std::vector<std::string> parts{ExpectName()};
    std::string written = parts.back();
    while (AcceptSymbol('.')) {
        written += '.';
        if (Peek().kind == SqlTokenKind::Symbol && Peek().text == ".") {
            parts.emplace_back();
            continue;
        }
        parts.push_back(ExpectName());
        written += parts.back();
    }
    // More than four parts fail only after the whole name is read, so the error names the token
    // after it.
    if (parts.size() > 4)
        Fail();
    if (text)
        *text = written;
    return parts;
}

const SqlToken& SqlParser::Next() {
    // At End, pos_ stays put and End is returned again.
    const SqlToken& t = tokens_[pos_];
    if (t.kind != SqlTokenKind::End)
        ++pos_;
    return t;
}

bool SqlParser::PeekKeyword(std::string_view keyword) const {
    return Peek().kind == SqlTokenKind::Word && text::AsciiIEquals(Peek().text, keyword);
}

bool SqlParser::AcceptSymbol(char c) {
    // Symbol tokens are one character long, so text[0] is the whole symbol.
    if (Peek().kind != SqlTokenKind::Symbol || Peek().text[0] != c)
        return false;
    ++pos_;
    return true;
}

void SqlParser::ExpectKeyword(std::string_view keyword) {
    if (!PeekKeyword(keyword))
        Fail();
    ++pos_;
}

void SqlParser::ExpectSymbol(char c) {
    if (!AcceptSymbol(c))
        Fail();
}

std::string SqlParser::ExpectName() {
    const SqlToken& t = Peek();
    if (t.kind != SqlTokenKind::Word && t.kind != SqlTokenKind::QuotedName)
        Fail();
    ++pos_;
    return t.text;
}

std::string SqlParser::ExpectString() {
    if (Peek().kind != SqlTokenKind::String)
        Fail();
    return Next().text;
}

bool SqlParser::ExpectOnOff() {
    if (PeekKeyword("ON"))
        return ++pos_, true;
    if (PeekKeyword("OFF"))
        return ++pos_, false;
    Fail();
}

// The server names the token where parsing stopped, or the last one when the batch ended early.
void SqlParser::Fail() const {
    std::size_t at = pos_;
    // At End the previous token is named instead: "CREATE LOGIN x WITH" fails near 'WITH'; the at
    // > 0 check avoids stepping before the first token.
    if (tokens_[at].kind == SqlTokenKind::End && at > 0)
        --at;
    throw errors::IncorrectSyntax(tokens_[at].text);
}

}  // namespace keplo::sqlengine
