#pragma once
// The parsed tree behind `Document` (internal to the document library).
// Nodes are stored in document order (pre-order); the descendants of node i
// are exactly the nodes i+1 .. end-1, so every subtree query is a scan of a
// contiguous range and no query recurses.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "webclient/document/document.h"

namespace web::detail {

struct Node {
    enum Kind : unsigned char { kElement, kText, kComment };
    Kind kind = kElement;
    std::string name;  // element: lower-case tag name
    std::string text;  // text and comment content
    std::vector<std::pair<std::string, std::string>> attrs;
    int parent = -1;
    int end = 0;  // one past the last descendant

    const std::string* attr(std::string_view n) const {
        for (const auto& a : attrs)
            if (a.first == n) return &a.second;
        return nullptr;
    }
};

struct DocData {
    std::vector<Node> nodes;
    int root = -1;  // the HTML element
    std::string url;
    std::string base;  // address links resolve against
    std::string frameName;
    std::string title;  // from the snapshot; else the TITLE element
    std::vector<std::pair<std::string, Document>> frames;

    Element element(int index) const { return Element(this, index); }
};

// Text and markup of a subtree (document_text.cpp).
std::string InnerText(const DocData& doc, int element);
std::string TextContent(const DocData& doc, int element);
std::string CollapsedText(const DocData& doc, int element);  // option text rules
std::string SerializeChildren(const DocData& doc, int element);
std::string SerializeElement(const DocData& doc, int element);

std::string Lower(std::string_view s);

}  // namespace web::detail
