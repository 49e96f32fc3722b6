/*
 * Turns a properties object into the XML text of a settings file and writes it out in one atomic
 * step.
 */
#include "processor/settings/PropertiesFileText.h"

#include "platform/AtomicFileWrite.h"

namespace ovra
{
juce::String propertiesFileText(juce::PropertiesFile& properties)
{
    juce::XmlElement doc("PROPERTIES");
    const auto& all = properties.getAllProperties();
    for (int i = 0; i < all.size(); ++i)
    {
        auto* element = doc.createNewChildElement("VALUE");
        element->setAttribute("name", all.getAllKeys()[i]);
        // A value that is itself XML is nested as a child element; other values go into `val`.
        if (auto child = juce::parseXML(all.getAllValues()[i]))
            element->addChildElement(child.release());
        else
            element->setAttribute("val", all.getAllValues()[i]);
    }
    return doc.toString();
}

bool writePropertiesFileAtomically(juce::PropertiesFile& properties, const juce::File& file, juce::String* error)
{
    // Held in a local because the write gets only a pointer and a byte count.
    const auto text = propertiesFileText(properties).toStdString();
    return platform::writeFileAtomically(file, text.data(), text.size(), error);
}
} // namespace ovra
