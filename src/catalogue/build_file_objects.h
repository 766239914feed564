#pragma once

#include <memory>
#include <vector>

class Package;
class TiXmlElement;

// Owns the packages and XML element copies that a build description made: the
// record read from the file only points to them. A package that its user
// hands on (to a package source, whose repository then owns it) leaves
// through take().
class BuildFileObjects {
public:
    BuildFileObjects();
    ~BuildFileObjects();
    BuildFileObjects(BuildFileObjects&&) noexcept;
    BuildFileObjects& operator=(BuildFileObjects&&) noexcept;

    // Takes ownership on the spot, so nothing leaks when the next step raises.
    Package* adopt(Package* package);
    TiXmlElement* adopt(std::unique_ptr<TiXmlElement> element);
    // Moves everything of `other` here.
    void absorb(BuildFileObjects&& other);
    // Gives up ownership of the package; null when it is not held here.
    std::unique_ptr<Package> take(const Package* package);

    size_t packageCount() const { return packages.size(); }
    size_t elementCount() const { return elements.size(); }

private:
    std::vector<std::unique_ptr<Package>> packages;
    std::vector<std::unique_ptr<TiXmlElement>> elements;
};
