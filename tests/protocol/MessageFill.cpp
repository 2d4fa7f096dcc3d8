/*
 * Fills any generated protobuf message with predictable values through reflection and turns it
 * into bytes, so one pair of helpers serves every schema type. The filler walks the fields of the
 * descriptor and calls itself for message fields. Nothing is random, so filling two empty messages
 * of one type gives equal content and equal bytes.
 */
#include "MessageFill.h"

namespace prototest {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

void fillMessage(Message* message, int depth)
{
    const google::protobuf::Descriptor* desc = message->GetDescriptor();
    const Reflection* refl = message->GetReflection();
    for (int i = 0; i < desc->field_count(); ++i) {
        const FieldDescriptor* f = desc->field(i);
        // The field number seeds the values: field 3 gets -3000 and, when repeated, also -3001,
        // while field 4 gets 4000 and 4001.
        const int n = f->number();
        const int copies = f->is_repeated() ? 2 : 1;
        for (int k = 0; k < copies; ++k) {
            // Odd field numbers take negative values, so ten-byte varints are covered.
            const int32_t iv = (n % 2 ? -1 : 1) * (n * 1000 + k);
            const std::string sv = "名" + std::string(f->name()) + std::to_string(k);
            switch (f->cpp_type()) {
            case FieldDescriptor::CPPTYPE_INT32:
                f->is_repeated() ? refl->AddInt32(message, f, iv) : refl->SetInt32(message, f, iv);
                break;
            case FieldDescriptor::CPPTYPE_BOOL:
                f->is_repeated() ? refl->AddBool(message, f, true) : refl->SetBool(message, f, true);
                break;
            case FieldDescriptor::CPPTYPE_FLOAT:
                f->is_repeated() ? refl->AddFloat(message, f, n + 0.25f) : refl->SetFloat(message, f, n + 0.25f);
                break;
            // Fields of type bytes arrive here too, because cpp_type maps them to the same C++
            // string type.
            case FieldDescriptor::CPPTYPE_STRING:
                f->is_repeated() ? refl->AddString(message, f, sv) : refl->SetString(message, f, sv);
                break;
            case FieldDescriptor::CPPTYPE_MESSAGE:
                // The limit ends the recursion for a type that contains itself. Starting from
                // depth 0, messages at depth 4 still get their plain fields, but their message
                // fields stay unset.
                if (depth < 4) {
                    Message* sub = f->is_repeated() ? refl->AddMessage(message, f) : refl->MutableMessage(message, f);
                    fillMessage(sub, depth + 1);
                }
                break;
            default: break; // no other field types occur in the schemas
            }
        }
    }
}

std::string serialize(const Message& message)
{
    std::string out;
    message.SerializePartialToString(&out);
    return out;
}

} // namespace prototest
