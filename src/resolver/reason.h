#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "packages/dependency.h"

class Package;

// Why the resolver keeps a package out of the result. Reasons are shared
// between the black list, the reasons derived from them and the problem
// texts made from them.
class Reason {
public:
    virtual ~Reason();
    virtual std::ostream& print(std::ostream& out) const = 0;
    // What print writes.
    std::string text() const;
};

typedef boost::shared_ptr<Reason> ReasonPtr;

std::ostream& operator<<(std::ostream& out, const Reason& reason);

// Two packages that cannot be installed together: a conflict, or two
// versions of one name.
class ReasonClash : public Reason {
public:
    ReasonClash(const Package* package, const Package* with) : package(package), with(with) {}
    std::ostream& print(std::ostream& out) const override;
    const Package* getPackage() const { return package; }
    const Package* getWith() const { return with; }

private:
    const Package* package;
    const Package* with;
};

// A requirement that no acceptable package resolves.
class ReasonUnresolved : public Reason {
public:
    explicit ReasonUnresolved(const DependencyPtr& dependency) : dependency(dependency) {}
    std::ostream& print(std::ostream& out) const override;
    const DependencyPtr& getDependency() const { return dependency; }

private:
    DependencyPtr dependency;
};

// Problem lines given from outside, reported as they stand.
class ReasonReport : public Reason {
public:
    explicit ReasonReport(std::vector<std::string> lines) : lines(std::move(lines)) {}
    std::ostream& print(std::ostream& out) const override;
    const std::vector<std::string>& getLines() const { return lines; }

private:
    std::vector<std::string> lines;
};
