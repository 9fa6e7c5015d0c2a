// Help texts of the current item and the icons of items.
#include "ui/widgets/sexp_tree.h"

#include "ui/widgets/sexp_tree_p.h"

#include "mission/missionmessage.h"
#include "sexp/sexp_help.h"
#include "sexp/sexp_operator_types.h"
#include "sexp/sexp_operators.h"
#include "parse/string_utils.h"

#include <QTreeWidgetItem>

namespace mvo {
namespace kest {

// Handles the individually named kinds in the switch, then turns the 20 consecutive kinds from
// SEXP_TREE_ICON_DATA_00 into file numbers in steps of five. SEXP_TREE_ICON_DATA_00 + 3 gives
// data15.png, and + 1 gives data05.png because the number is padded to two digits. A kind outside
// both groups gets the operator picture instead of an empty path.
QString sexp_tree::iconPath(int icon_kind)
{
    switch (icon_kind) {
    case SEXP_TREE_ICON_OPERATOR:
        return QStringLiteral(":/images/bitmap1.png");
    case SEXP_TREE_ICON_DATA:
        return QStringLiteral(":/images/data.png");
    case SEXP_TREE_ICON_VARIABLE:
        return QStringLiteral(":/images/variable.png");
    case SEXP_TREE_ICON_ROOT:
        return QStringLiteral(":/images/root.png");
    case SEXP_TREE_ICON_ROOT_DIRECTIVE:
        return QStringLiteral(":/images/root_directive.png");
    case SEXP_TREE_ICON_CHAINED:
        return QStringLiteral(":/images/chained.png");
    case SEXP_TREE_ICON_CHAINED_DIRECTIVE:
        return QStringLiteral(":/images/chained_directive.png");
    case SEXP_TREE_ICON_GREEN_DO:
        return QStringLiteral(":/images/green_do.png");
    case SEXP_TREE_ICON_BLACK_DO:
        return QStringLiteral(":/images/black_do.png");
    case SEXP_TREE_ICON_COMMENT:
        return QStringLiteral(":/images/comment.png");
    default:
        break;
    }
    if (icon_kind >= SEXP_TREE_ICON_DATA_00 && icon_kind < SEXP_TREE_ICON_DATA_00 + 20) {
        return QStringLiteral(":/images/data%1.png").arg((icon_kind - SEXP_TREE_ICON_DATA_00) * 5, 2, 10, QLatin1Char('0'));
    }
    return QStringLiteral(":/images/bitmap1.png");
}

QIcon sexp_tree::iconFor(int icon_kind)
{
    return QIcon(iconPath(icon_kind));
}

// Takes a zero-based position and gives each fifth argument a numbered icon. Position 4 is
// argument 5 and yields SEXP_TREE_ICON_DATA_00 + 1, shown as 05; position 99 is argument 100,
// where the remainder wraps to 0 and selects the 00 icon. A negative position, or one in between,
// gets the plain data icon.
int sexp_tree_data_icon_kind(int position)
{
    if (position < 0) {
        return SEXP_TREE_ICON_DATA;
    }
    const int n = position + 1;
    if (n % 5 != 0) {
        return SEXP_TREE_ICON_DATA;
    }
    return SEXP_TREE_ICON_DATA_00 + (n % 100) / 5;
}

int sexp_tree::dataIconKind(int node) const
{
    return sexp_tree_data_icon_kind(argumentPosition(node));
}

const char* sexp_tree::helpTextFor(int op_code)
{
    return sexp_help_text(op_code);
}

// Feeds two signals: helpChanged with the full text and miniHelpChanged with a hint for a single
// argument. An operator shows its own help, while an argument falls back on the help of its parent
// operator.
void sexp_tree::updateHelp(QTreeWidgetItem* item)
{
    if (item == nullptr) {
        emit helpChanged(QString());
        emit miniHelpChanged(QString());
        return;
    }

    // Reminds the log of every menu operator still without help.
    sexp_operators_without_help();

    const int node = nodeOfItem(item);
    if (node < 0 || tree_nodes[node].type == SEXPT_UNUSED) {
        emit helpChanged(QString());
        emit miniHelpChanged(QString());
        return;
    }

    int op_node = node;
    if (SEXPT_TYPE(tree_nodes[node].type) == SEXPT_OPERATOR) {
        emit miniHelpChanged(QString());
    } else {
        const int parent = tree_nodes[node].parent;
        if (parent < 0) {
            report_warning(LOCATION, "Sexp data \"%s\" has no parent!", tree_nodes[node].text);
            return;
        }
        const int j = childPosition(parent, node);
        Assertion(j >= 0, "j >= 0");
        // The hint lookup counts arguments from one, while j counts from zero and is still needed
        // that way for the argument type query below.
        const int n = j + 1;
        const int parent_op = get_operator_index(tree_nodes[parent].text);
        const int parent_code = parent_op >= 0 ? Operators[parent_op].code : 0;

        if (!(tree_nodes[node].type & SEXPT_VARIABLE)) {
            const QRT_string hint = sexp_help_argument_hint(helpTextFor(parent_code), n);
            emit miniHelpChanged(QString::fromUtf8(hint.c_str()));
        }

        // For a message argument the text of the message replaces the operator help. The name
        // comparison ignores case, and a name that matches no message falls through to the
        // parent's help.
        if (parent_op >= 0 && query_operator_argument_type(parent_op, j) == SEXP_ARG_MESSAGE && Num_messages > 0) {
            const int count = std::min(Num_messages, static_cast<int>(Messages.size()));
            for (int i = 0; i < count; ++i) {
                if (stricmp_ascii(Messages[i].name, tree_nodes[node].text) == 0) {
                    emit helpChanged(QStringLiteral("Message Text:\n%1").arg(QString::fromUtf8(Messages[i].message)));
                    return;
                }
            }
        }
        op_node = parent;
    }

    const int op = get_operator_index(tree_nodes[op_node].text);
    // An operator that is not found is looked up as code 0, and a null result becomes the fallback
    // text.
    const char* help = helpTextFor(op >= 0 ? Operators[op].code : 0);
    emit helpChanged(help != nullptr ? QString::fromUtf8(help) : QStringLiteral("No help available"));
}

} // namespace kest
} // namespace mvo
