/*
 * Parses T-SQL batches into statements. Each case gives either the expected statement count or an
 * error number plus the text the message must quote. A batch with an error throws instead of
 * returning any statements. A second test checks that EXEC arguments keep their name, unquoted
 * value, NULL and DEFAULT, and that CREATE LOGIN options are read.
 */
#include <gtest/gtest.h>

#include "sqlengine/SqlError.h"
#include "sqlengine/SqlParser.h"

namespace keplo::sqlengine {
namespace {

struct ParseCase {
    const char* sql;
    std::size_t statements;  // when it parses
    int error;               // when it does not: 102, 105 or 113
    const char* nearText;    // what the error names
};

TEST(SqlParser, BatchesSplitOrFailAsAWhole) {
    // Statements split on ';', with ";;" adding none. A new EXEC keyword also starts a statement
    // without any separator, as the second case shows.
    const ParseCase cases[] = {
        {"create login [Keplo] with Password = 'HJKWT5858fdrsq', Default_Language = English, Check_Policy = OFF, "
         "Check_Expiration = OFF; EXEC sp_addsrvrolemember 'Keplo','sysadmin'",
         2, 0, ""},
        {"exec sp_addlogin 'Keplo','HJKWT5858fdrsq' EXEC sp_addsrvrolemember 'Keplo','sysadmin' ", 2, 0, ""},
        {"exec sp_attach_db @dbname= N'Keplo', @filename1 = N'D:\\KeploSystem\\Data\\Keplo.MDF', @filename2 = "
         "N'D:\\KeploSystem\\Data\\Keplo_log.LDF'",
         1, 0, ""},
        {"SELECT name FROM sys.databases;;select [name] from master..sysdatabases", 2, 0, ""},
        {"EXECUTE master.dbo.sp_helpme", 1, 0, ""},
        {"exec sp_x; exec sp_y", 2, 0, ""},
        {"-- comment\nexec /* nested /* comment */ */ sp_x 'it''s', 12, -3, NULL, DEFAULT, word", 1, 0, ""},
        {"", 0, 0, ""},
        {"exec sp_attach_db @dbname= N'Keplo', @filename1 = N'D:\\O'Brien\\Keplo.MDF', @filename2 = "
         "N'D:\\O'Brien\\Keplo_log.LDF'",
         0, 102, "Brien"},
        {"exec sp_attach_db @dbname = N'Keplo", 0, 105, "Keplo"},
        {"select name from sys.databases where 1", 0, 102, "where"},
        {"create login", 0, 102, "login"},
        {"create login [x] with password = abc", 0, 102, "abc"},
        {"create login [x] with password = 'p', check_policy = maybe", 0, 102, "maybe"},
        {"create login [x] with password = 'p', colour = red", 0, 102, "colour"},
        {"exec sp_x 'a' 'b'", 0, 102, "b"},
        {"exec sp_x \\", 0, 102, "\\"},
        {"drop database Keplo", 0, 102, "drop"},
        {"select [name from x", 0, 105, "name from x"},
        {"exec sp_x /* open", 0, 113, ""},
    };
    // Each case takes one path: a clean parse must expect error 0, and a throw must match the
    // number and the quoted text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            const auto statements = SqlParser::Parse(c.sql);
            EXPECT_EQ(c.error, 0);
            EXPECT_EQ(statements.size(), c.statements);
        } catch (const SqlError& e) {
            EXPECT_EQ(e.number, c.error) << e.message;
            // The message quotes the offending text after a single quote. For example, in
            // N'D:\O'Brien the quote after O ends the string, so error 102 names 'Brien'.
            EXPECT_NE(e.message.find(std::string("'") + c.nearText), std::string::npos) << e.message;
        }
    }
}

TEST(SqlParser, ArgumentsKeepTheirNamesAndValues) {
    // '' inside N'...' is one quote, so the value is O'Neil; the unnamed second argument gets an
    // empty name.
    const auto statements =
        SqlParser::Parse("exec sp_attach_db @dbname= N'O''Neil', N'/d/a.mdf', @filename2 = NULL, @x = DEFAULT, -7");
    const auto& exec = std::get<ExecStatement>(statements.at(0));
    EXPECT_EQ(exec.procedure, "sp_attach_db");
    ASSERT_EQ(exec.args.size(), 5u);
    EXPECT_EQ(exec.args[0].name, "@dbname");
    EXPECT_EQ(exec.args[0].value, "O'Neil");
    EXPECT_EQ(exec.args[1].name, "");
    EXPECT_EQ(exec.args[1].value, "/d/a.mdf");
    EXPECT_FALSE(exec.args[2].value.has_value());
    EXPECT_TRUE(exec.args[3].isDefault);
    // A negative number keeps its sign as text.
    EXPECT_EQ(exec.args[4].value, "-7");

    const auto login = std::get<CreateLoginStatement>(
        SqlParser::Parse("CREATE LOGIN [a]]b] WITH PASSWORD = N'p;w', CHECK_EXPIRATION = ON, DEFAULT_DATABASE = [x]")
            .at(0));
    // ]] inside brackets is one ], so [a]]b] names a]b; CHECK_POLICY was not given, so it stays
    // empty.
    EXPECT_EQ(login.name, "a]b");
    EXPECT_EQ(login.password, "p;w");
    EXPECT_EQ(login.checkExpiration, true);
    EXPECT_FALSE(login.checkPolicy.has_value());
    EXPECT_EQ(login.defaultDatabase, "x");
}

}  // namespace
}  // namespace keplo::sqlengine
