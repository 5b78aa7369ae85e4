#include "lists/XlsxXml.h"

#include "lists/Format.h"
#include "lists/Translate.h"
#include "lists/XlsxError.h"
#include "lists/XlsxLimits.h"

#include <cstring>

// What every build's part reader shares, whatever parses the XML: names,
// attributes, the limit of a tag and a handler's fault as the workbook's
// message.

namespace norvalto::lists::detail {

namespace {

bool IsNamespaceDeclaration(const char* AName) {
  return std::strncmp(AName, "xmlns", 5) == 0 && (AName[5] == '\0' || AName[5] == ':');
}

} // namespace

std::string_view XmlLocalName(std::string_view AName) {
  const std::size_t Colon = AName.rfind(':');
  return Colon == std::string_view::npos ? AName : AName.substr(Colon + 1);
}

const char* XmlAttribute(const char** AAttributes, std::string_view ALocalName) {
  for (const char** Attribute = AAttributes; *Attribute != nullptr; Attribute += 2)
    if (XmlLocalName(Attribute[0]) == ALocalName && !IsNamespaceDeclaration(Attribute[0]))
      return Attribute[1];
  return nullptr;
}

void TXmlPartReader::CountFed(std::size_t AGot) {
  FBytesSinceEvent += AGot;
  if (FBytesSinceEvent > XlsxMaxTokenBytes)
    throw EXlsxError(Format(Tr("the workbook is damaged: the part {part} has a tag longer than {bytes} bytes"),
                            PartName(), XlsxMaxTokenBytes));
}

void TXmlPartReader::RethrowHandlerError() {
  if (!FHandlerError)
    return;
  FFinished = true;
  try {
    std::rethrow_exception(FHandlerError);
  } catch (const EXmlPartError& E) {
    // TRANSLATORS: {fault} is one of the faults that begin "has ...", such as "has a row inside a row".
    throw EXlsxError(Format(Tr("the workbook is damaged: the part {part} {fault}"), PartName(), E.what()));
  }
}

} // namespace norvalto::lists::detail
