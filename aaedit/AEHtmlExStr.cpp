// The HTML 4.01 entity table and character reference recognition.
#include "AEHtmlExStr.h"

#include <algorithm>
#include <climits>
#include <cstddef>

namespace aaedit {

// HTML 4.01: the Latin-1, the symbol (mathematical, Greek, arrows) and the
// special (markup and internationalisation) entities, by name ignoring case.
// "beta" stands before "bdquo" and "frac14" before "frac12".
constexpr std::array<TAEHtmlExRec, HtmlExCount> HtmlExTable = {{
    {u"Aacute", 193}, {u"aacute", 225}, {u"Acirc", 194}, {u"acirc", 226},
    {u"acute", 180}, {u"AElig", 198}, {u"aelig", 230}, {u"Agrave", 192},
    {u"agrave", 224}, {u"alefsym", 8501}, {u"Alpha", 913}, {u"alpha", 945},
    {u"amp", 38}, {u"and", 8743}, {u"ang", 8736}, {u"Aring", 197},
    {u"aring", 229}, {u"asymp", 8776}, {u"Atilde", 195}, {u"atilde", 227},
    {u"Auml", 196}, {u"auml", 228}, {u"Beta", 914}, {u"beta", 946},
    {u"bdquo", 8222}, {u"brvbar", 166}, {u"bull", 8226}, {u"cap", 8745},
    {u"Ccedil", 199}, {u"ccedil", 231}, {u"cedil", 184}, {u"cent", 162},
    {u"Chi", 935}, {u"chi", 967}, {u"circ", 710}, {u"clubs", 9827},
    {u"cong", 8773}, {u"copy", 169}, {u"crarr", 8629}, {u"cup", 8746},
    {u"curren", 164}, {u"Dagger", 8225}, {u"dagger", 8224}, {u"dArr", 8659},
    {u"darr", 8595}, {u"deg", 176}, {u"Delta", 916}, {u"delta", 948},
    {u"diams", 9830}, {u"divide", 247}, {u"Eacute", 201}, {u"eacute", 233},
    {u"Ecirc", 202}, {u"ecirc", 234}, {u"Egrave", 200}, {u"egrave", 232},
    {u"empty", 8709}, {u"emsp", 8195}, {u"ensp", 8194}, {u"Epsilon", 917},
    {u"epsilon", 949}, {u"equiv", 8801}, {u"Eta", 919}, {u"eta", 951},
    {u"ETH", 208}, {u"eth", 240}, {u"Euml", 203}, {u"euml", 235},
    {u"euro", 8364}, {u"exist", 8707}, {u"fnof", 402}, {u"forall", 8704},
    {u"frac14", 188}, {u"frac12", 189}, {u"frac34", 190}, {u"frasl", 8260},
    {u"Gamma", 915}, {u"gamma", 947}, {u"ge", 8805}, {u"gt", 62},
    {u"hArr", 8660}, {u"harr", 8596}, {u"hearts", 9829}, {u"hellip", 8230},
    {u"Iacute", 205}, {u"iacute", 237}, {u"Icirc", 206}, {u"icirc", 238},
    {u"iexcl", 161}, {u"Igrave", 204}, {u"igrave", 236}, {u"image", 8465},
    {u"infin", 8734}, {u"int", 8747}, {u"Iota", 921}, {u"iota", 953},
    {u"iquest", 191}, {u"isin", 8712}, {u"Iuml", 207}, {u"iuml", 239},
    {u"Kappa", 922}, {u"kappa", 954}, {u"Lambda", 923}, {u"lambda", 955},
    {u"lang", 9001}, {u"laquo", 171}, {u"lArr", 8656}, {u"larr", 8592},
    {u"lceil", 8968}, {u"ldquo", 8220}, {u"le", 8804}, {u"lfloor", 8970},
    {u"lowast", 8727}, {u"loz", 9674}, {u"lrm", 8206}, {u"lsaquo", 8249},
    {u"lsquo", 8216}, {u"lt", 60}, {u"macr", 175}, {u"mdash", 8212},
    {u"micro", 181}, {u"middot", 183}, {u"minus", 8722}, {u"Mu", 924},
    {u"mu", 956}, {u"nabla", 8711}, {u"nbsp", 160}, {u"ndash", 8211},
    {u"ne", 8800}, {u"ni", 8715}, {u"not", 172}, {u"notin", 8713},
    {u"nsub", 8836}, {u"Ntilde", 209}, {u"ntilde", 241}, {u"Nu", 925},
    {u"nu", 957}, {u"Oacute", 211}, {u"oacute", 243}, {u"Ocirc", 212},
    {u"ocirc", 244}, {u"OElig", 338}, {u"oelig", 339}, {u"Ograve", 210},
    {u"ograve", 242}, {u"oline", 8254}, {u"Omega", 937}, {u"omega", 969},
    {u"Omicron", 927}, {u"omicron", 959}, {u"oplus", 8853}, {u"or", 8744},
    {u"ordf", 170}, {u"ordm", 186}, {u"Oslash", 216}, {u"oslash", 248},
    {u"Otilde", 213}, {u"otilde", 245}, {u"otimes", 8855}, {u"Ouml", 214},
    {u"ouml", 246}, {u"para", 182}, {u"part", 8706}, {u"permil", 8240},
    {u"perp", 8869}, {u"Phi", 934}, {u"phi", 966}, {u"Pi", 928}, {u"pi", 960},
    {u"piv", 982}, {u"plusmn", 177}, {u"pound", 163}, {u"Prime", 8243},
    {u"prime", 8242}, {u"prod", 8719}, {u"prop", 8733}, {u"Psi", 936},
    {u"psi", 968}, {u"quot", 34}, {u"radic", 8730}, {u"rang", 9002},
    {u"raquo", 187}, {u"rArr", 8658}, {u"rarr", 8594}, {u"rceil", 8969},
    {u"rdquo", 8221}, {u"real", 8476}, {u"reg", 174}, {u"rfloor", 8971},
    {u"Rho", 929}, {u"rho", 961}, {u"rlm", 8207}, {u"rsaquo", 8250},
    {u"rsquo", 8217}, {u"sbquo", 8218}, {u"Scaron", 352}, {u"scaron", 353},
    {u"sdot", 8901}, {u"sect", 167}, {u"shy", 173}, {u"Sigma", 931},
    {u"sigma", 963}, {u"sigmaf", 962}, {u"sim", 8764}, {u"spades", 9824},
    {u"sub", 8834}, {u"sube", 8838}, {u"sum", 8721}, {u"sup", 8835},
    {u"sup1", 185}, {u"sup2", 178}, {u"sup3", 179}, {u"supe", 8839},
    {u"szlig", 223}, {u"Tau", 932}, {u"tau", 964}, {u"there4", 8756},
    {u"Theta", 920}, {u"theta", 952}, {u"thetasym", 977}, {u"thinsp", 8201},
    {u"THORN", 222}, {u"thorn", 254}, {u"tilde", 732}, {u"times", 215},
    {u"trade", 8482}, {u"Uacute", 218}, {u"uacute", 250}, {u"uArr", 8657},
    {u"uarr", 8593}, {u"Ucirc", 219}, {u"ucirc", 251}, {u"Ugrave", 217},
    {u"ugrave", 249}, {u"uml", 168}, {u"upsih", 978}, {u"Upsilon", 933},
    {u"upsilon", 965}, {u"Uuml", 220}, {u"uuml", 252}, {u"weierp", 8472},
    {u"Xi", 926}, {u"xi", 958}, {u"Yacute", 221}, {u"yacute", 253},
    {u"yen", 165}, {u"Yuml", 376}, {u"yuml", 255}, {u"Zeta", 918},
    {u"zeta", 950}, {u"zwj", 8205}, {u"zwnj", 8204},
}};

namespace {

constexpr bool IsProperPrefix(std::u16string_view shorter, std::u16string_view longer) {
  if (shorter.size() >= longer.size()) return false;
  for (std::size_t k = 0; k < shorter.size(); ++k) {
    if (shorter[k] != longer[k]) return false;
  }
  return true;
}

// FindHtmlExName scans from the end of the table and takes the first hit, so
// that hit is the longest match only while no name stands before a shorter
// name that is its prefix.
constexpr bool LongerNamesComeLater() {
  for (std::size_t i = 0; i < HtmlExTable.size(); ++i) {
    for (std::size_t j = i + 1; j < HtmlExTable.size(); ++j) {
      if (IsProperPrefix(HtmlExTable[j].Name, HtmlExTable[i].Name)) return false;
    }
  }
  return true;
}
static_assert(LongerNamesComeLater(), "a name stands before a shorter prefix of it");

// The largest value a numeric reference may have; U+FFFF and above are refused.
constexpr std::uint32_t MaxRefValue = 65534;

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

int DecDigit(char16_t c) { return (c >= u'0' && c <= u'9') ? c - u'0' : -1; }

// Reads the run of digits that starts at index `i` (0-based) of `text`, in
// `base`. Sets `end` to the index after the run. The value saturates just
// above MaxRefValue, so a run of any length can be read without overflow.
std::uint32_t ReadDigits(std::u16string_view text, std::size_t i, int base,
                         std::size_t& end) {
  std::uint32_t v = 0;
  for (; i < text.size(); ++i) {
    const int d = base == 16 ? HexDigit(text[i]) : DecDigit(text[i]);
    if (d < 0) break;
    v = std::min<std::uint32_t>(v * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d),
                                MaxRefValue + 1);
  }
  end = i;
  return v;
}

// Length of `text` as a position count; lines longer than INT_MAX are read
// up to INT_MAX characters.
int LengthOf(std::u16string_view text) {
  return static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
}

}  // namespace

bool FindHtmlExName(std::u16string_view text, int start, int last, int& length,
                    std::uint16_t& code) {
  last = std::min(last, LengthOf(text));
  if (start < 1 || start > last) return false;
  const int room = last - start + 1;  // characters available from start
  const std::u16string_view rest = text.substr(static_cast<std::size_t>(start - 1),
                                               static_cast<std::size_t>(room));
  for (auto it = HtmlExTable.rbegin(); it != HtmlExTable.rend(); ++it) {
    const std::u16string_view name = it->Name;
    if (name.size() > rest.size()) continue;
    if (rest.compare(0, name.size(), name) == 0) {
      length = static_cast<int>(name.size());
      code = it->Code;
      return true;
    }
  }
  return false;
}

bool FindHtmlExRef(std::u16string_view text, int pos, bool showInt, bool showStr,
                   int& length, std::uint16_t& value) {
  const int n = LengthOf(text);
  text = text.substr(0, static_cast<std::size_t>(n));
  if (pos < 1 || pos > n || text[static_cast<std::size_t>(pos - 1)] != u'&') return false;
  if (n - pos < 2) return false;  // needs two more characters on the line

  // 0-based index of the character after the "&".
  const std::size_t after = static_cast<std::size_t>(pos);

  if (showInt && text[after] == u'#') {
    std::size_t end = 0;
    std::uint32_t v = 0;
    if (n - pos >= 3 && text[after + 1] == u'x') {
      v = ReadDigits(text, after + 2, 16, end);
      if (end == after + 2) return false;  // "&#x" without digits
    } else {
      v = ReadDigits(text, after + 1, 10, end);  // no digits read as 0
    }
    if (v < 1 || v > MaxRefValue) return false;
    if (end < text.size() && text[end] == u';') ++end;
    length = static_cast<int>(end - (after - 1));
    value = static_cast<std::uint16_t>(v);
    return true;
  }

  if (!showStr) return false;
  int nameLength = 0;
  std::uint16_t code = 0;
  if (!FindHtmlExName(text, pos + 1, n, nameLength, code)) return false;
  const std::size_t end = after + static_cast<std::size_t>(nameLength);
  length = nameLength + 1 + ((end < text.size() && text[end] == u';') ? 1 : 0);
  value = code;
  return true;
}

}  // namespace aaedit
