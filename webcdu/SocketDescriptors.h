// Descriptors of the server's sockets are closed on exec: a program that the simulator or another
// plugin starts must not inherit them, since a child holding the listening socket would keep the
// port from the server of the next plugin enable.
#pragma once

namespace Quillon::server {

void closeOnExec(int descriptor);

// A second descriptor of the same socket, closed on exec; throws boost::system::system_error ("dup").
int duplicateDescriptor(int descriptor);

// Closes a descriptor when it goes.
class DescriptorCloser {
public:
    explicit DescriptorCloser(int descriptor) : descriptor_(descriptor) {}
    ~DescriptorCloser();
    DescriptorCloser(const DescriptorCloser&) = delete;
    DescriptorCloser& operator=(const DescriptorCloser&) = delete;
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

} // namespace Quillon::server
