// The language of the argument lists that document the scripting interface's
// functions: "boolean hide, [boolean grab]", "any... errorValues",
// "function(number x) => void callback", ... The lexer, parser and visitor
// interface are generated from this file when the program is built.
// Token and rule order matter: they fix the token and rule numbers, which
// token wins a tie, and the order of the visitor's operations.
grammar ArgumentList;

arg_list : argument? EOF ;

simple_type : NIL | ID ;

varargs_or_simple_type : simple_type VARARGS_SPECIFIER? ;

// A parameter of a function type always has a name.
func_arg : type ID ;

func_arglist :
    | func_arg (COMMA func_arg)*
    ;

function_type : FUNCTION L_PAREN func_arglist R_PAREN ARROW type ;

type : varargs_or_simple_type
    | function_type
    | type (TYPE_ALT type)+
    ;

boolean : TRUE | FALSE ;

value : STRING | NIL | NUMBER | ID | boolean ;

// The rest of the list hangs off each argument, so an optional group holds
// every argument up to its closing bracket.
actual_argument : type ID? (EQUALS value)? ARG_COMMENT? (COMMA argument)? ;

optional_argument : L_BRACKET actual_argument R_BRACKET ;

argument : actual_argument | optional_argument ;

COMMA : ',' ;
EQUALS : '=' ;
STRING : '"' ~["\r\n]* '"' | '\'' ~['\r\n]* '\'' ;
PLACEHOLDER : '<' ~'>'* '>' ;
NIL : 'nil' ;
TRUE : 'true' ;
FALSE : 'false' ;
FUNCTION : 'function' ;
VARARGS_SPECIFIER : '...' ;
NUMBER : '-'? ( [0-9]+ | [0-9]+ '.' [0-9]* | '.' [0-9]+ ) ;
TYPE_ALT : '|' | '/' ;
L_BRACKET : '[' ;
R_BRACKET : ']' ;
L_PAREN : '(' ;
R_PAREN : ')' ;
ARROW : '=>' ;
L_ANGLE_BRACKET : '<' ;
R_ANGLE_BRACKET : '>' ;
ARG_COMMENT : '/*' .*? '*/' ;
ID : [a-zA-Z_] [a-zA-Z0-9_:]* ;
SPACE : [ \t\r\n] -> skip ;
OTHER : . ;
