// SPDX-License-Identifier: Apache-2.0
// Tests of URLs and of the escapes of URLs.
#include "Foundation/NSURL.h"

#include <filesystem>

#include "Foundation/NSString-URL.h"
#include "Prelude.h"

namespace {

using namespace std::string_view_literals;

NSURL* urlOf(const std::string& text) { return NSURL::URLWithString(NSString::ofUTF8(text)); }

// Examples of RFC 3986, section 5.4, and others.
TEST(NSURLTest, ResolvesReferences) {
    NSURL* base = NSURL::URLWithString(u"http://a/b/c/d;p?q"_ns);
    expectAll({"g:h -> g:h",
               "g -> http://a/b/c/g",
               "g/ -> http://a/b/c/g/",
               "/g -> http://a/g",
               "//g -> http://g",
               "?y -> http://a/b/c/d;p?y",
               "#s -> http://a/b/c/d;p?q#s",
               "g?y#s -> http://a/b/c/g?y#s",
               ";x -> http://a/b/c/;x",
               " -> http://a/b/c/d;p?q",
               ". -> http://a/b/c/",
               ".. -> http://a/b/",
               "../../g -> http://a/g",
               "../../../g -> http://a/g",
               "/./g -> http://a/g",
               "/../g -> http://a/g",
               "g. -> http://a/b/c/g.",
               "..g -> http://a/b/c/..g",
               "./g/. -> http://a/b/c/g/",
               "g;x=1/../y -> http://a/b/c/y",
               "g?y/../x -> http://a/b/c/g?y/../x",
               "g#s/../x -> http://a/b/c/g#s/../x",
               "//u:p@[::1]:8/%7E -> http://u:p@[::1]:8/%7E",
               "g//../h -> http://a/b/c/g/h"},
              [base](const std::string& text) {
                  return NSURL::URLWithString_relativeToURL(NSString::ofUTF8(text), base)->absoluteString();
              });
    NSURL* hostOnly = NSURL::URLWithString_relativeToURL(u"x"_ns, urlOf("http://a"));
    EXPECT_EQ(shown(hostOnly, hostOnly->relativeString(), hostOnly->baseURL(), hostOnly->absoluteURL()),
              "http://a/x x http://a http://a/x");
    // A path that began with two slashes would read as a host.
    EXPECT_EQ(shown(NSURL::URLWithString_relativeToURL(u"..//b"_ns, urlOf("x:/a/c"))), "x:/.//b");
    EXPECT_TRUE(hostOnly->isEqual(urlOf("http://a/x")));
}

TEST(NSURLTest, NamesItsComponents) {
    expectAll({"HTTP://anna:a%3Ab@Example.com:80/a%20b/?q=%20#f -> http anna a:b Example.com 80 /a b q=%20 f",
               "https://[2001:db8::7]/ -> https (null) (null) [2001:db8::7] (null) / (null) (null)",
               "http://h?q -> http (null) (null) h (null)  q (null)",
               "http://h:/#? -> http (null) (null) h (null) / (null) ?",
               "mailto:anna@example.com -> mailto (null) (null) (null) (null) anna@example.com (null) (null)",
               "file:///%FF -> file (null) (null)  (null) (null) (null) (null)",
               "a/b:c -> (null) (null) (null) (null) (null) a/b:c (null) (null)",
               "http://[v7.a:b]/ -> http (null) (null) [v7.a:b] (null) / (null) (null)"},
              [](const std::string& text) {
                  NSURL* url = urlOf(text);
                  return shown(url->scheme(), url->user(), url->password(), url->host(), url->port(),
                               url->path(), url->query(), url->fragment());
              });
    EXPECT_EQ(shown(urlOf("x:a/b?c#d")->resourceSpecifier(), urlOf("a?b")->resourceSpecifier()),
              "a/b?c#d a?b");
}

TEST(NSURLTest, RefusesWhatIsNoURL) {
    std::istringstream texts(
        "http://h/\xC3\xA9 http://h/%zz http://h/%4 http://h:65536/ http://h:8x/ http://[::1 http://[::1]x/ "
        "http://[::1%25e]/ http://[v.a]/ http://[]/ 1:2 :a a^b http://h/<x> http://a@b@c/ http://h/\" "
        "http://h#a#b http://h/\\x http://[1::2::3]/ a[b]");
    for (std::string text; texts >> text;) EXPECT_EQ(urlOf(text), nullptr) << text;
    for (std::u16string_view text : {u"http://a b/"sv, u"http://h\n"sv, u"http://h/\0"sv})
        EXPECT_EQ(NSURL::URLWithString(NSString::of(text)), nullptr);
}

TEST(NSURLTest, NamesFiles) {
    NSURL* file = NSURL::fileURLWithPath(u"/home/anna/100 % äß?#;.txt"_ns);
    EXPECT_EQ(shown(file), "file:///home/anna/100%20%25%20%C3%A4%C3%9F%3F%23;.txt");
    EXPECT_EQ(shown(file->path(), file->isFileURL(), urlOf("http://h/")->isFileURL()),
              "/home/anna/100 % äß?#;.txt 1 0");
    EXPECT_EQ(shown(NSURL::fileURLWithPath(u"a b"_ns)->path()), std::filesystem::current_path() / "a b");
    EXPECT_EQ(shown(NSURL::URLWithString_relativeToURL(u"../x"_ns, NSURL::fileURLWithPath(u"/a/b/"_ns))),
              "file:///a/x");
}

TEST(NSURLTest, EscapesTexts) {
    NSString* text = u"a b%#[ä]/?&~\n"_ns;
    NSString* escaped = stringByAddingPercentEscapesUsingEncoding(text, NSUTF8StringEncoding);
    EXPECT_EQ(shown(escaped), "a%20b%25%23%5B%C3%A4%5D/?&~%0A");
    EXPECT_EQ(stringByReplacingPercentEscapesUsingEncoding(escaped, NSUTF8StringEncoding)->toUTF16(),
              text->toUTF16());
    EXPECT_EQ(shown(stringByAddingPercentEscapesUsingEncoding(u"ä"_ns, NSISOLatin1StringEncoding)), "%E4");
    EXPECT_EQ(stringByAddingPercentEscapesUsingEncoding(u"ä"_ns, NSASCIIStringEncoding), nullptr);
    for (NSString* bad : {u"%4"_ns, u"%"_ns, u"%g0"_ns, u"%E4"_ns, u"ä"_ns})
        EXPECT_EQ(stringByReplacingPercentEscapesUsingEncoding(bad, NSUTF8StringEncoding), nullptr) << bad;
}

}  // namespace
